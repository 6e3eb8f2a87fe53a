// A text document as one flat ODF file (the engine's "OpenDocument Text
// Flat XML"), with the parts the passes over it work on.
#pragma once

#include "SysUtils.h"

#include <pugixml.hpp>

#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>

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

// Whether name (of an element or attribute) is among names.
bool OneOf(const char* name, std::span<const char* const> names);
inline bool OneOf(const char* name, std::initializer_list<const char*> names) {
    return OneOf(name, std::span(names.begin(), names.size()));
}

// Whether node is an index (contents, illustrations, tables, objects,
// user-defined, alphabetical, bibliography).
bool IsIndex(pugi::xml_node node);
// Whether node holds a text's content, as opposed to its declarations
// (forms, sequences, variables).
bool IsContent(pugi::xml_node node);

// An ODF length in centimetres; none for a unit it does not know (a
// percentage among them).
std::optional<double> Centimetres(const char* length);
// A length in centimetres as ODF writes it.
std::string Length(double centimetres);

// node's attribute of that name, appended where it has none.
pugi::xml_attribute Attribute(pugi::xml_node node, const char* name);

// Calls visit with each attribute in subtree (its root included) and the
// element that has it.
void ForEachAttribute(pugi::xml_node subtree, const std::function<void(pugi::xml_node, pugi::xml_attribute)>& visit);

// Collects what pugixml writes.
struct TXmlText : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};
