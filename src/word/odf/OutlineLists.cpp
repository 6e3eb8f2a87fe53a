#include "odf/OutlineLists.h"

#include "odf/StyleReferences.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

bool Numbered(pugi::xml_node outline) {
    for (pugi::xml_node level : outline.children("text:outline-level-style"))
        if (*level.attribute("style:num-format").value()) return true;
    return false;
}

// A name no list style of the document has.
std::string FreeListName(const TStyleIndex& index) {
    std::string name = "Heading Numbers";
    for (int n = 2; index.Named(TFamily::List, name); ++n) name = "Heading Numbers " + std::to_string(n);
    return name;
}

void MakeListStyle(pugi::xml_node outline, const std::string& name) {
    pugi::xml_node list = outline.parent().insert_child_after("text:list-style", outline);
    list.append_attribute("style:name") = name.c_str();
    for (pugi::xml_node level : outline.children("text:outline-level-style")) {
        pugi::xml_node copy = list.append_copy(level);
        copy.set_name("text:list-level-style-number");
    }
    outline.parent().remove_child(outline);
}

// The headings the outline numbers, in document order; lists number their own.
void Collect(pugi::xml_node node, const TStyleIndex& index, std::vector<pugi::xml_node>& headings) {
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element || !std::strcmp(child.name(), "text:list")) continue;
        if (std::strcmp(child.name(), "text:h")) {
            Collect(child, index, headings);
            continue;
        }
        if (!std::strcmp(child.attribute("text:is-list-header").value(), "true")) continue;
        const bool ownList = FindInChain(index, TFamily::Paragraph, child.attribute("text:style-name").value(),
                                         [](pugi::xml_node style) { return bool(style.attribute("style:list-style-name")); });
        if (!ownList) headings.push_back(child);
    }
}

// A style the outline numbers takes the list, which the engine otherwise
// leaves to the outline for a heading of that style, in a list or not.
void NumberStyles(const TStyleIndex& index, const std::string& list) {
    for (auto [family, style] : index.AllNamed())
        if (family == TFamily::Paragraph && style.attribute("style:default-outline-level") &&
            !style.attribute("style:list-style-name"))
            style.append_attribute("style:list-style-name") = list.c_str();
}

using TListLevels = std::map<std::string, int>;

// The levels in the outline's list that automatic styles state, by style,
// taken out of them: the engine would carry them into the result.
TListLevels TakeListLevels(pugi::xml_node automatic) {
    TListLevels levels;
    for (pugi::xml_node style : automatic.children("style:style")) {
        pugi::xml_node properties = style.child("style:paragraph-properties");
        const pugi::xml_attribute level = properties.attribute(OutlineListLevelAttribute);
        if (!level) continue;
        levels[style.attribute("style:name").value()] = level.as_int();
        properties.remove_attribute(level);
    }
    return levels;
}

// The heading as an item of the list at its level in it, the list going
// on from the one before.
void PutInList(pugi::xml_node heading, const std::string& style, bool first, const TListLevels& levels) {
    const auto stated = levels.find(heading.attribute("text:style-name").value());
    const int level = std::clamp(stated != levels.end() ? stated->second
                                                        : std::atoi(heading.attribute("text:outline-level").as_string("1")),
                                 1, 10);
    pugi::xml_node list = heading.parent().insert_child_before("text:list", heading);
    list.append_attribute("text:style-name") = style.c_str();
    if (!first) list.append_attribute("text:continue-numbering") = "true";
    pugi::xml_node item = list.append_child("text:list-item");
    for (int depth = 1; depth < level; ++depth) item = item.append_child("text:list").append_child("text:list-item");
    item.append_move(heading);
}

}  // namespace

void OutlineAsList(TFlatOdf& odf) {
    const TListLevels levels = TakeListLevels(odf.automatic);
    const pugi::xml_node outline = odf.styles.child("text:outline-style");
    if (!outline || !Numbered(outline)) return;
    const TStyleIndex index(odf.styles, odf.automatic, odf.masters);
    std::vector<pugi::xml_node> headings;
    Collect(odf.text, index, headings);
    const std::string name = FreeListName(index);
    MakeListStyle(outline, name);
    NumberStyles(index, name);
    for (size_t i = 0; i < headings.size(); ++i) PutInList(headings[i], name, i == 0, levels);
}
