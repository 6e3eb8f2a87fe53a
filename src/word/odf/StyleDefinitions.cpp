#include "odf/StyleDefinitions.h"

#include <cstring>

namespace {

bool OwnName(const char* attribute) {
    return !std::strcmp(attribute, "style:name") || !std::strcmp(attribute, "style:display-name");
}

}  // namespace

std::string TStyleDefinitions::Of(pugi::xml_node style) {
    std::string out;
    Write(style, out, true);
    return out;
}

// Automatic styles do not refer to each other in cycles; the entry made
// before the walk stops one all the same.
std::string TStyleDefinitions::Reference(TFamily family, const char* name) {
    std::string reference;
    if (const pugi::xml_node style = index.Automatic(family, name)) {
        const auto [at, fresh] = automatic.try_emplace(style, "{}");
        if (fresh) {
            reference = '{';
            reference += Of(style);
            reference += '}';
            at->second = reference;
        }
        return at->second;
    }
    if (index.Named(family, name)) {
        reference = '=';
        reference += targetName(family, name);
        return reference;
    }
    return name;
}

void TStyleDefinitions::Write(pugi::xml_node node, std::string& out, bool top) {
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
        out += std::to_string(std::strlen(node.value())) + ':' + node.value();
        return;
    }
    if (node.type() != pugi::node_element) return;
    out += '<';
    out += node.name();
    for (pugi::xml_attribute attribute : node.attributes()) {
        if (top && OwnName(attribute.name())) continue;
        out += ' ';
        out += attribute.name();
        const TFamily family = ReferredFamily(node, attribute);
        const std::string value = family == TFamily::None ? attribute.value() : Reference(family, attribute.value());
        // Lengths first, so that no two different styles read the same.
        out += '=' + std::to_string(value.size()) + ':' + value;
    }
    out += '>';
    for (pugi::xml_node child : node.children()) Write(child, out, false);
    out += "</>";
}
