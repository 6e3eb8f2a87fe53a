// Small flat ODF documents written in the tests, read as the module reads a
// source's flat copy, and what the passes leave in them read back.
#pragma once

#include "odf/FlatOdf.h"

#include <memory>
#include <string>

// The sections of a flat text document; an empty one is left out.
// namespaces: declarations the root has besides the usual ones.
struct TFodtParts {
    std::string fonts{}, styles{}, automatic{}, masters{}, text{}, namespaces{};
};

std::string FodtText(const TFodtParts& parts);
std::unique_ptr<TFlatOdf> ReadFodt(const TFodtParts& parts);
// A document with paragraph (a text:p) in its text and in its page's header.
std::unique_ptr<TFlatOdf> ReadInTextAndHeader(const std::string& paragraph, const std::string& namespaces = "");

// The value of the attribute xpath selects in odf ("" when none).
std::string Selected(const TFlatOdf& odf, const char* xpath);
std::string Selected(pugi::xml_node root, const char* xpath);
// How many nodes xpath selects.
size_t Count(pugi::xml_node root, const char* xpath);

// node as XML, for a failure's message.
std::string Xml(pugi::xml_node node);
