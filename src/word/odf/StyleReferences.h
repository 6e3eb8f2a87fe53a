// Where ODF names styles: the elements that define them, by family, and
// the attributes that refer to them.
#pragma once

#include <pugixml.hpp>

#include <functional>
#include <map>
#include <string>

enum class TFamily {
    Paragraph, Text, List, Graphic, Table, TableColumn, TableRow, TableCell, Section, Ruby,
    MasterPage, PageLayout, Data, None
};

// The family the element defines a style of; None for any other element
// (default styles included, which have no name).
TFamily DefinedFamily(pugi::xml_node element);
// The family of a style:default-style or style:style by its style:family.
TFamily FamilyNamed(const char* family);

// The family of the style attribute of element names; None when it names none.
TFamily ReferredFamily(pugi::xml_node element, pugi::xml_attribute attribute);

// Calls visit for every attribute in subtree (its root included) that
// names a style, with the family of the style it names.
void ForEachReference(pugi::xml_node subtree, const std::function<void(pugi::xml_attribute, TFamily)>& visit);

// The styles a document defines, by family and style:name: named ones
// (office:styles and master pages) and automatic ones apart, since a
// reference finds an automatic style before a named one.
class TStyleIndex {
public:
    TStyleIndex(pugi::xml_node styles, pugi::xml_node automatic, pugi::xml_node masters);
    pugi::xml_node Named(TFamily family, const std::string& name) const;
    pugi::xml_node Automatic(TFamily family, const std::string& name) const;
    // Every named style, in document order within each family.
    const std::multimap<TFamily, pugi::xml_node>& AllNamed() const { return named; }

private:
    std::multimap<TFamily, pugi::xml_node> named;
    std::map<std::pair<TFamily, std::string>, pugi::xml_node> byName, automaticByName;
};

// The name a style shows under in the engine and in Word: its display
// name, else its style:name.
std::string DisplayName(pugi::xml_node style);

// The first style in the chain from name (an automatic style before a
// named one, then parents) for which has is true.
template <class THas>
pugi::xml_node FindInChain(const TStyleIndex& index, TFamily family, std::string name, THas has) {
    pugi::xml_node style = index.Automatic(family, name);
    for (int depth = 0; depth < 100; ++depth) {
        if (!style) style = index.Named(family, name);
        if (!style) break;
        if (has(style)) return style;
        name = style.attribute("style:parent-style-name").value();
        style = {};
    }
    return {};
}
