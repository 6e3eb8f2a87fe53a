#include "odf/UnusedStyles.h"

#include "odf/StyleReferences.h"

#include <set>
#include <vector>

namespace {

using TKey = std::pair<TFamily, std::string>;

}  // namespace

// Used: what the text, the automatic styles, the master pages and the
// document-wide settings among the styles (outline, notes, line numbers)
// name, and what those name in turn (parents, next styles, lists, ...).
void DropUnusedStyles(TFlatOdf& odf) {
    const TStyleIndex index(odf.styles, odf.automatic, odf.masters);
    std::set<TKey> used;
    std::vector<pugi::xml_node> pending;
    const auto use = [&](pugi::xml_attribute attribute, TFamily family) {
        TKey key{family, attribute.value()};
        const pugi::xml_node style = index.Named(family, key.second);
        if (style && used.insert(std::move(key)).second) pending.push_back(style);
    };
    ForEachReference(odf.text, use);
    ForEachReference(odf.automatic, use);
    ForEachReference(odf.masters, use);
    for (pugi::xml_node setting : odf.styles.children())
        if (DefinedFamily(setting) == TFamily::None) ForEachReference(setting, use);
    while (!pending.empty()) {
        const pugi::xml_node style = pending.back();
        pending.pop_back();
        ForEachReference(style, use);
    }
    for (const auto& [family, style] : index.AllNamed())
        if (family != TFamily::MasterPage && !used.count({family, style.attribute("style:name").value()}))
            style.parent().remove_child(style);
}
