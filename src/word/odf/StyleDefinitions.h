// What a style is, as a text two documents can compare: its element with
// everything below it, where a reference to an automatic style stands for
// that style's own definition (automatic names differ from file to file)
// and a reference to a named style for the name it has in the target.
#pragma once

#include "odf/StyleReferences.h"

#include <functional>
#include <map>
#include <string>

class TStyleDefinitions {
public:
    // targetName gives a named style's name in the target by family and
    // style:name.
    TStyleDefinitions(const TStyleIndex& index, std::function<std::string(TFamily, const std::string&)> targetName)
        : index(index), targetName(std::move(targetName)) {}

    // The definition of style, without its own name.
    std::string Of(pugi::xml_node style);

private:
    const TStyleIndex& index;
    const std::function<std::string(TFamily, const std::string&)> targetName;
    std::map<pugi::xml_node, std::string> automatic;

    void Write(pugi::xml_node node, std::string& out, bool top);
    std::string Reference(TFamily family, const char* name);
};
