#include "odf/SequenceNaming.h"

#include <cctype>
#include <set>

namespace {

bool NamePart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The formula with each whole occurrence of the variable from renamed to:
// "ooow:Table+1", or "Table+1" as older documents write it.
std::string Renamed(const std::string& formula, const std::string& from, const std::string& to) {
    std::string result;
    size_t at = 0;
    for (size_t found; (found = formula.find(from, at)) != std::string::npos; at = found + from.size()) {
        const bool whole = (found == 0 || !NamePart(formula[found - 1]) || formula[found - 1] == ':') &&
                           (found + from.size() == formula.size() || !NamePart(formula[found + from.size()]));
        result += formula.substr(at, found - at) + (whole ? to : from);
    }
    return result + formula.substr(at);
}

void RenameIn(pugi::xml_node root, const TNameChanges& changes) {
    for (const pugi::xpath_node& found : root.select_nodes(".//text:sequence-decl | .//text:sequence")) {
        pugi::xml_node node = found.node();
        Rename(node.attribute("text:name"), changes);
        if (pugi::xml_attribute formula = node.attribute("text:formula"))
            for (const auto& [from, to] : changes) formula.set_value(Renamed(formula.value(), from, to).c_str());
    }
    for (const pugi::xpath_node& found : root.select_nodes(".//@text:caption-sequence-name")) Rename(found.attribute(), changes);
}

}  // namespace

void NumberSequencesApart(TFlatOdf& odf, TUsedNames& counted) {
    std::set<std::string> used, declared;
    for (const pugi::xpath_node& found : odf.text.select_nodes(".//text:sequence"))
        used.insert(found.node().attribute("text:name").value());
    for (const pugi::xpath_node& found : odf.text.select_nodes(".//text:sequence-decl"))
        declared.insert(found.node().attribute("text:name").value());
    const TNameChanges changes = counted.ClaimEach(used, declared);
    if (!changes.empty()) RenameIn(odf.text, changes);
}
