#include "odf/StyleReferences.h"

#include "odf/FlatOdf.h"

#include <cstring>
#include <unordered_map>

namespace {

struct TNameFamily {
    const char* name;
    TFamily family;
};

constexpr TNameFamily StyleFamilies[] = {
    {"paragraph", TFamily::Paragraph}, {"text", TFamily::Text},           {"graphic", TFamily::Graphic},
    {"table", TFamily::Table},         {"table-column", TFamily::TableColumn}, {"table-row", TFamily::TableRow},
    {"table-cell", TFamily::TableCell}, {"section", TFamily::Section},    {"ruby", TFamily::Ruby},
};

// What text:style-name names depends on the element that carries it.
const std::unordered_map<std::string, TFamily>& TextStyleNameFamilies() {
    static const std::unordered_map<std::string, TFamily> families = [] {
        std::unordered_map<std::string, TFamily> map;
        for (const char* e : {"text:p", "text:h", "text:index-source-style", "text:table-of-content-entry-template",
                              "text:illustration-index-entry-template", "text:alphabetical-index-entry-template",
                              "text:user-index-entry-template", "text:object-index-entry-template",
                              "text:table-index-entry-template", "text:bibliography-entry-template",
                              "text:index-title-template"})
            map[e] = TFamily::Paragraph;
        for (const char* e : {"text:span", "text:a", "text:list-level-style-number", "text:list-level-style-bullet",
                              "text:list-level-style-image", "text:outline-level-style", "text:ruby-text",
                              "text:linenumbering-configuration", "text:index-entry-chapter",
                              "text:index-entry-page-number", "text:index-entry-text", "text:index-entry-span",
                              "text:index-entry-tab-stop", "text:index-entry-link-start", "text:index-entry-link-end",
                              "text:index-entry-bibliography"})
            map[e] = TFamily::Text;
        for (const char* e : {"text:list", "text:numbered-paragraph"}) map[e] = TFamily::List;
        for (const char* e : {"text:section", "text:table-of-content", "text:alphabetical-index",
                              "text:illustration-index", "text:user-index", "text:bibliography", "text:object-index",
                              "text:table-index", "text:index-title"})
            map[e] = TFamily::Section;
        map["text:ruby"] = TFamily::Ruby;
        return map;
    }();
    return families;
}

TFamily TableStyleNameFamily(const char* element) {
    if (!std::strcmp(element, "table:table")) return TFamily::Table;
    if (!std::strcmp(element, "table:table-column")) return TFamily::TableColumn;
    if (!std::strcmp(element, "table:table-row")) return TFamily::TableRow;
    return TFamily::TableCell;
}

// The family of the style an element's own style refers within (parent,
// next, conditions): that of the style it stands in.
TFamily OwnFamily(pugi::xml_node element) {
    if (!std::strcmp(element.name(), "style:map")) element = element.parent();
    return DefinedFamily(element);
}

TFamily Referred(pugi::xml_node element, const char* attribute) {
    using F = TFamily;
    static const std::unordered_map<std::string, F> fixed = {
        {"style:list-style-name", F::List},           {"text:list-style-name", F::List},
        {"text:style-override", F::List},             {"style:master-page-name", F::MasterPage},
        {"text:master-page-name", F::MasterPage},     {"style:page-layout-name", F::PageLayout},
        {"style:data-style-name", F::Data},           {"style:percentage-data-style-name", F::Data},
        {"draw:style-name", F::Graphic},              {"draw:text-style-name", F::Paragraph},
        {"text:cond-style-name", F::Paragraph},       {"text:default-style-name", F::Paragraph},
        {"table:default-cell-style-name", F::TableCell}, {"text:main-entry-style-name", F::Text},
        {"text:visited-style-name", F::Text},         {"text:citation-style-name", F::Text},
        {"text:citation-body-style-name", F::Text},   {"style:leader-text-style", F::Text},
        {"style:text-line-through-text-style", F::Text}, {"style:style-name", F::Text},
    };
    if (!std::strcmp(attribute, "style:parent-style-name") || !std::strcmp(attribute, "style:next-style-name") ||
        !std::strcmp(attribute, "style:apply-style-name"))
        return OwnFamily(element);
    if (!std::strcmp(attribute, "text:style-name")) {
        const auto found = TextStyleNameFamilies().find(element.name());
        return found == TextStyleNameFamilies().end() ? F::None : found->second;
    }
    if (!std::strcmp(attribute, "table:style-name")) return TableStyleNameFamily(element.name());
    const auto found = fixed.find(attribute);
    return found == fixed.end() ? F::None : found->second;
}

bool IsDataStyle(const char* element) {
    return OneOf(element, {"number:number-style", "number:currency-style", "number:percentage-style",
                           "number:date-style", "number:time-style", "number:boolean-style", "number:text-style"});
}

}  // namespace

TFamily FamilyNamed(const char* family) {
    for (const TNameFamily& f : StyleFamilies)
        if (!std::strcmp(f.name, family)) return f.family;
    return TFamily::None;
}

TFamily ReferredFamily(pugi::xml_node element, pugi::xml_attribute attribute) {
    return Referred(element, attribute.name());
}

TFamily DefinedFamily(pugi::xml_node element) {
    const char* name = element.name();
    if (!std::strcmp(name, "style:style")) return FamilyNamed(element.attribute("style:family").value());
    if (!std::strcmp(name, "text:list-style")) return TFamily::List;
    if (!std::strcmp(name, "style:master-page")) return TFamily::MasterPage;
    if (!std::strcmp(name, "style:page-layout")) return TFamily::PageLayout;
    if (IsDataStyle(name)) return TFamily::Data;
    return TFamily::None;
}

void ForEachReference(pugi::xml_node subtree, const std::function<void(pugi::xml_attribute, TFamily)>& visit) {
    ForEachAttribute(subtree, [&](pugi::xml_node element, pugi::xml_attribute attribute) {
        const TFamily family = Referred(element, attribute.name());
        if (family != TFamily::None) visit(attribute, family);
    });
}

TStyleIndex::TStyleIndex(pugi::xml_node styles, pugi::xml_node automatic, pugi::xml_node masters) {
    for (pugi::xml_node section : {styles, masters})
        for (pugi::xml_node style : section.children()) {
            const TFamily family = DefinedFamily(style);
            if (family == TFamily::None) continue;
            named.emplace(family, style);
            byName.emplace(std::pair(family, std::string(style.attribute("style:name").value())), style);
        }
    for (pugi::xml_node style : automatic.children()) {
        const TFamily family = DefinedFamily(style);
        if (family != TFamily::None)
            automaticByName.emplace(std::pair(family, std::string(style.attribute("style:name").value())), style);
    }
}

pugi::xml_node TStyleIndex::Named(TFamily family, const std::string& name) const {
    const auto found = byName.find({family, name});
    return found == byName.end() ? pugi::xml_node() : found->second;
}

pugi::xml_node TStyleIndex::Automatic(TFamily family, const std::string& name) const {
    const auto found = automaticByName.find({family, name});
    return found == automaticByName.end() ? pugi::xml_node() : found->second;
}

std::string DisplayName(pugi::xml_node style) {
    const pugi::xml_attribute display = style.attribute("style:display-name");
    return display ? display.value() : style.attribute("style:name").value();
}
