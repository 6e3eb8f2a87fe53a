#include "odf/StyleNaming.h"

#include "odf/StyleDefinitions.h"

#include <cctype>
#include <cstdio>

namespace {

using TKey = std::pair<TFamily, std::string>;

// Parents and the styles lists and characters use come before those that
// use them; paragraph styles before the master pages whose headers use them.
constexpr TFamily Order[] = {TFamily::Data,      TFamily::Text,     TFamily::List,       TFamily::Graphic,
                             TFamily::Table,     TFamily::TableColumn, TFamily::TableRow, TFamily::TableCell,
                             TFamily::Section,   TFamily::Ruby,     TFamily::Paragraph,  TFamily::MasterPage};

// A style:name (an XML name) for a name shown: what XML names cannot hold
// as "_hex_", as the engine writes them.
std::string EncodedName(const std::string& display) {
    std::string name;
    for (size_t i = 0; i < display.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(display[i]);
        const bool plain = std::isalnum(c) || c >= 0x80 || (i > 0 && (c == '-' || c == '.'));
        if (plain) {
            name += static_cast<char>(c);
            continue;
        }
        char hex[8];
        std::snprintf(hex, sizeof hex, "_%x_", c);
        name += hex;
    }
    return name;
}

// A Word file numbers every paragraph of one list style as one list, on
// from the last number the style gave: a document's numbered list style
// shares no other document's, or its lists would count on from theirs.
bool Shared(TFamily family, pugi::xml_node style) {
    if (family != TFamily::List) return true;
    for (pugi::xml_node level : style.children("text:list-level-style-number"))
        if (*level.attribute("style:num-format").value()) return false;
    return true;
}

class TNamer {
public:
    TNamer(const TFlatOdf& odf, TNaming& naming, std::map<TKey, std::string>& definitions,
           std::set<TKey>& engineStyles, int& renamed)
        : index(odf.styles, odf.automatic, odf.masters),
          definitionsOf(index, [this](TFamily f, const std::string& n) { return TargetName(f, n); }),
          naming(naming), definitions(definitions), engineStyles(engineStyles), renamed(renamed) {
        for (const auto& [family, style] : index.AllNamed()) {
            sourceNames.insert({family, DisplayName(style)});
            sourceNames.insert({family, style.attribute("style:name").value()});
        }
    }

    void NameAll() {
        for (TFamily family : Order) {
            const auto [first, last] = index.AllNamed().equal_range(family);
            for (auto at = first; at != last; ++at) Name(family, at->second);
        }
    }

private:
    TStyleIndex index;
    TStyleDefinitions definitionsOf;
    TNaming& naming;
    std::map<TKey, std::string>& definitions;
    std::set<TKey>& engineStyles;
    int& renamed;
    std::set<TKey> sourceNames, named;

    // A style not named yet (one that refers to a later one) is compared
    // under the name it has in the document.
    std::string TargetName(TFamily family, const std::string& name) {
        const auto found = naming.renames.find({family, name});
        if (found != naming.renames.end()) return found->second.display;
        const pugi::xml_node style = index.Named(family, name);
        return style ? DisplayName(style) : name;
    }

    void Name(TFamily family, pugi::xml_node style) {
        const std::string name = style.attribute("style:name").value();
        if (!named.insert({family, name}).second) return;
        // Parents first: a parent renamed makes its children other styles.
        if (const pugi::xml_attribute parent = style.attribute("style:parent-style-name"))
            if (const pugi::xml_node p = index.Named(family, parent.value())) Name(family, p);
        const std::string display = DisplayName(style);
        const std::string definition = definitionsOf.Of(style);
        const auto taken = definitions.find({family, display});
        if (taken == definitions.end()) {
            definitions.emplace(TKey{family, display}, definition);
            if (engineStyles.erase({family, display})) naming.replacesEngineStyles = true;
            return;
        }
        const bool shared = Shared(family, style);
        if (shared && taken->second == definition) return;
        for (int n = 2;; ++n) {
            const std::string fresh = display + " (" + std::to_string(n) + ")";
            const auto other = definitions.find({family, fresh});
            const bool same = shared && other != definitions.end() && other->second == definition;
            if (!same && (other != definitions.end() || engineStyles.count({family, fresh}) ||
                          sourceNames.count({family, fresh}) || sourceNames.count({family, EncodedName(fresh)})))
                continue;
            naming.renames[{family, name}] = {EncodedName(fresh), fresh};
            if (!same) {
                definitions.emplace(TKey{family, fresh}, definition);
                ++renamed;
            }
            return;
        }
    }
};

}  // namespace

void TResultStyles::AddEngineStyles(TFamily family, const std::vector<std::string>& names) {
    for (const std::string& name : names)
        if (!definitions.count({family, name})) engineStyles.insert({family, name});
}

TNaming TNaming::Of(const TFlatOdf& odf, TResultStyles& result) {
    TNaming naming;
    if (result.renamed >= TResultStyles::Budget) return naming;
    TNamer(odf, naming, result.definitions, result.engineStyles, result.renamed).NameAll();
    return naming;
}

// A reference finds an automatic style before a named one of the same name.
void RenameStyles(TFlatOdf& odf, const TRenames& renames) {
    if (renames.empty()) return;
    const TStyleIndex index(odf.styles, odf.automatic, odf.masters);
    const auto rewrite = [&](pugi::xml_attribute attribute, TFamily family) {
        const auto found = renames.find({family, attribute.value()});
        if (found != renames.end() && !index.Automatic(family, attribute.value()))
            attribute.set_value(found->second.name.c_str());
    };
    for (pugi::xml_node part : {odf.styles, odf.automatic, odf.masters, odf.text}) ForEachReference(part, rewrite);
    for (auto [family, style] : index.AllNamed()) {
        const auto found = renames.find({family, style.attribute("style:name").value()});
        if (found == renames.end()) continue;
        style.attribute("style:name").set_value(found->second.name.c_str());
        pugi::xml_attribute display = style.attribute("style:display-name");
        if (!display) display = style.insert_attribute_after("style:display-name", style.attribute("style:name"));
        display.set_value(found->second.display.c_str());
    }
}
