#include "odf/BookmarkNaming.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr const char* Marks =
    ".//text:bookmark | .//text:bookmark-start | .//text:bookmark-end | "
    ".//text:reference-mark | .//text:reference-mark-start | .//text:reference-mark-end";
constexpr const char* References = ".//text:bookmark-ref | .//text:reference-ref";
// The engine's names for the marks of headings referred to.
constexpr const char* HeadingMark = "__RefHeading__";

void RenameIn(pugi::xml_node part, const TNameChanges& changes) {
    for (const pugi::xpath_node& found : part.select_nodes(Marks)) Rename(found.node().attribute("text:name"), changes);
    for (const pugi::xpath_node& found : part.select_nodes(References)) Rename(found.node().attribute("text:ref-name"), changes);
    for (const pugi::xpath_node& found : part.select_nodes(".//@xlink:href")) Rename(found.attribute(), changes, "#");
}

}  // namespace

void NameBookmarksApart(TFlatOdf& odf, TUsedNames& used) {
    std::set<std::string> own;
    for (pugi::xml_node part : {odf.text, odf.masters})
        for (const pugi::xpath_node& found : part.select_nodes(Marks)) own.insert(found.node().attribute("text:name").value());
    const TNameChanges changes = used.ClaimEach(own, own);
    if (changes.empty()) return;
    for (pugi::xml_node part : {odf.text, odf.masters}) RenameIn(part, changes);
}

void OneHeadingMarkEach(TFlatOdf& odf) {
    std::map<pugi::xml_node, std::vector<pugi::xml_node>> marks;  // by paragraph
    for (const pugi::xpath_node& found : odf.text.select_nodes(".//text:bookmark | .//text:bookmark-start")) {
        if (std::strncmp(found.node().attribute("text:name").value(), HeadingMark, std::strlen(HeadingMark))) continue;
        if (const pugi::xml_node paragraph = found.node().select_node("ancestor::*[self::text:p or self::text:h][1]").node())
            marks[paragraph].push_back(found.node());
    }
    TNameChanges changes;
    std::vector<pugi::xml_node> dropped;
    for (const auto& [paragraph, own] : marks) {
        // A mark of a range keeps the heading's text for references to it.
        const auto range = std::find_if(own.begin(), own.end(), [](pugi::xml_node mark) {
            return !std::strcmp(mark.name(), "text:bookmark-start");
        });
        const pugi::xml_node kept = range == own.end() ? own.front() : *range;
        for (pugi::xml_node mark : own)
            if (mark != kept) {
                changes[mark.attribute("text:name").value()] = kept.attribute("text:name").value();
                dropped.push_back(mark);
            }
    }
    if (changes.empty()) return;
    for (const pugi::xpath_node& found : odf.text.select_nodes(".//text:bookmark-end"))
        if (changes.count(found.node().attribute("text:name").value())) dropped.push_back(found.node());
    for (pugi::xml_node mark : dropped) mark.parent().remove_child(mark);
    RenameIn(odf.text, changes);
}
