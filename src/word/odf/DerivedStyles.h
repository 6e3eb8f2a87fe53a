// Paragraph styles a pass makes for some of a source's paragraphs, where
// what it changes must not reach the others of their style.
#pragma once

#include "odf/FlatOdf.h"

#include <string>

// A new automatic paragraph style: a copy of automatic, or else one under
// the named style (none when empty), named prefix and the first number from
// from on that no style has. Its paragraph properties are there, made
// empty where it had none.
pugi::xml_node DeriveParagraphStyle(TFlatOdf& odf, pugi::xml_node automatic, const std::string& named,
                                    const std::string& prefix, size_t from);
