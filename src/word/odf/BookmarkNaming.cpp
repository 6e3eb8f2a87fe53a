#include "odf/BookmarkNaming.h"

#include <set>
#include <string>

namespace {

constexpr const char* Marks =
    ".//text:bookmark | .//text:bookmark-start | .//text:bookmark-end | "
    ".//text:reference-mark | .//text:reference-mark-start | .//text:reference-mark-end";
constexpr const char* References = ".//text:bookmark-ref | .//text:reference-ref";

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
