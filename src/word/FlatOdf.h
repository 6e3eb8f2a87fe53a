// A text document as one flat ODF file (the engine's "OpenDocument Text
// Flat XML"), with the parts the passes over it work on.
#pragma once

#include "SysUtils.h"

#include <pugixml.hpp>

struct TFlatOdf {
    // Exception naming path and the parser's cause when it cannot be read
    // or is no flat text document.
    explicit TFlatOdf(const String& path);
    TFlatOdf(const TFlatOdf&) = delete;
    TFlatOdf& operator=(const TFlatOdf&) = delete;

    pugi::xml_document document;
    pugi::xml_node root;
    pugi::xml_node styles;     // office:styles: named and default styles
    pugi::xml_node automatic;  // office:automatic-styles
    pugi::xml_node masters;    // office:master-styles: master pages
    pugi::xml_node text;       // office:body/office:text
};
