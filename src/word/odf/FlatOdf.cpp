#include "odf/FlatOdf.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A missing section is added empty before the body, so the passes need not ask.
pugi::xml_node Section(pugi::xml_node root, const char* name) {
    const pugi::xml_node found = root.child(name);
    return found ? found : root.insert_child_before(name, root.child("office:body"));
}

}  // namespace

// Whitespace-only text between elements is kept: between two spans of a
// paragraph it is a real blank.
TFlatOdf::TFlatOdf(const String& path) {
    const pugi::xml_parse_result parsed = document.load_file(path.c_str(), pugi::parse_default | pugi::parse_ws_pcdata);
    if (!parsed) throw Exception(path + ": " + parsed.description() + " at byte " + std::to_string(parsed.offset));
    root = document.child("office:document");
    text = root.child("office:body").child("office:text");
    if (!text) throw Exception(path + " is not a flat text document");
    styles = Section(root, "office:styles");
    automatic = Section(root, "office:automatic-styles");
    masters = Section(root, "office:master-styles");
}

bool OneOf(const char* name, std::span<const char* const> names) {
    for (const char* n : names)
        if (!std::strcmp(name, n)) return true;
    return false;
}

bool IsIndex(pugi::xml_node node) {
    return OneOf(node.name(), {"text:table-of-content", "text:illustration-index", "text:table-index",
                               "text:object-index", "text:user-index", "text:alphabetical-index", "text:bibliography"});
}

bool IsContent(pugi::xml_node node) {
    return OneOf(node.name(), {"text:p", "text:h", "table:table", "text:section", "text:list", "text:numbered-paragraph"}) ||
           IsIndex(node);
}

std::optional<double> Centimetres(const char* length) {
    char* unit = nullptr;
    const double value = std::strtod(length, &unit);
    if (unit == length) return std::nullopt;
    constexpr std::pair<const char*, double> Units[] = {{"cm", 1}, {"mm", 0.1}, {"in", 2.54}, {"pt", 2.54 / 72},
                                                         {"pc", 2.54 / 6}};
    for (const auto& [name, factor] : Units)
        if (!std::strcmp(unit, name)) return value * factor;
    return std::nullopt;
}

std::string Length(double centimetres) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4fcm", centimetres);
    return text;
}

pugi::xml_attribute Attribute(pugi::xml_node node, const char* name) {
    const pugi::xml_attribute found = node.attribute(name);
    return found ? found : node.append_attribute(name);
}

void ForEachAttribute(pugi::xml_node subtree, const std::function<void(pugi::xml_node, pugi::xml_attribute)>& visit) {
    for (pugi::xml_attribute attribute : subtree.attributes()) visit(subtree, attribute);
    for (pugi::xml_node child = subtree.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element) ForEachAttribute(child, visit);
}
