#include "odf/BookmarkNaming.h"

#include <map>
#include <set>
#include <string>

namespace {

constexpr const char* Marks =
    ".//text:bookmark | .//text:bookmark-start | .//text:bookmark-end | "
    ".//text:reference-mark | .//text:reference-mark-start | .//text:reference-mark-end";
constexpr const char* References = ".//text:bookmark-ref | .//text:reference-ref";

void Rename(pugi::xml_node part, const std::map<std::string, std::string>& renames) {
    const auto renamed = [&](pugi::xml_attribute attribute, const std::string& prefix) {
        const std::string value = attribute.value();
        if (value.rfind(prefix, 0) != 0) return;
        const auto found = renames.find(value.substr(prefix.size()));
        if (found != renames.end()) attribute.set_value((prefix + found->second).c_str());
    };
    for (const pugi::xpath_node& found : part.select_nodes(Marks)) renamed(found.node().attribute("text:name"), "");
    for (const pugi::xpath_node& found : part.select_nodes(References)) renamed(found.node().attribute("text:ref-name"), "");
    for (const pugi::xpath_node& found : part.select_nodes(".//@xlink:href")) renamed(found.attribute(), "#");
}

}  // namespace

void NameBookmarksApart(TFlatOdf& odf, TUsedNames& used) {
    std::set<std::string> own;
    for (pugi::xml_node part : {odf.text, odf.masters})
        for (const pugi::xpath_node& found : part.select_nodes(Marks)) own.insert(found.node().attribute("text:name").value());
    std::map<std::string, std::string> renames;
    for (const std::string& name : own)
        if (const std::string claimed = used.Claim(name, own); claimed != name) renames[name] = claimed;
    if (renames.empty()) return;
    for (pugi::xml_node part : {odf.text, odf.masters}) Rename(part, renames);
}
