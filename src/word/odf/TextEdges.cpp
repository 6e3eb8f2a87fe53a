#include "odf/TextEdges.h"

#include "odf/StyleReferences.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

bool Named(pugi::xml_node node, std::initializer_list<const char*> names) { return OneOf(node.name(), names); }

bool IsBlock(pugi::xml_node node) { return Named(node, {"text:p", "text:h", "table:table"}); }

// The first paragraph or table in the content of parent, inside lists,
// sections and indexes; enclosed tells whether a section or index holds it.
pugi::xml_node FirstBlock(pugi::xml_node parent, bool& enclosed) {
    for (pugi::xml_node node : parent.children()) {
        if (IsBlock(node)) return node;
        const bool encloses = Named(node, {"text:section"}) || IsIndex(node);
        if (!encloses && !Named(node, {"text:list", "text:list-item", "text:list-header", "text:numbered-paragraph",
                                         "text:index-title"}))
            continue;
        const pugi::xml_node inner = FirstBlock(IsIndex(node) ? node.child("text:index-body") : node, enclosed);
        if (!inner) continue;
        enclosed = enclosed || encloses;
        return inner;
    }
    return {};
}

struct TBlockStyle {
    TFamily family;
    const char* attribute;   // the block's attribute naming its style
    const char* properties;  // the style's element with page-number
};

TBlockStyle StyleOf(pugi::xml_node block) {
    if (!std::strcmp(block.name(), "table:table"))
        return {TFamily::Table, "table:style-name", "style:table-properties"};
    return {TFamily::Paragraph, "text:style-name", "style:paragraph-properties"};
}

// Whether the style chain sets a page number of its own: a number, 0
// among them (a Word file's pages may count from 0), not "auto".
bool NumbersPages(const TStyleIndex& index, const TBlockStyle& kind, const std::string& name) {
    return FindInChain(index, kind.family, name, [&](pugi::xml_node style) {
        const char* number = style.child(kind.properties).attribute("style:page-number").value();
        return std::isdigit(static_cast<unsigned char>(*number)) != 0;
    });
}

std::string UnusedAutomaticName(const TStyleIndex& index, TFamily family) {
    std::string name = "QbFirst";
    for (int k = 2; index.Automatic(family, name) || index.Named(family, name); ++k) name = "QbFirst" + std::to_string(k);
    return name;
}

// A copy of the block's automatic style, or one on its named style, for it alone.
pugi::xml_node OwnStyle(TFlatOdf& odf, const TStyleIndex& index, const TBlockStyle& kind, const std::string& current) {
    pugi::xml_node own;
    if (const pugi::xml_node automatic = index.Automatic(kind.family, current)) {
        own = odf.automatic.append_copy(automatic);
    } else {
        own = odf.automatic.append_child("style:style");
        own.append_attribute("style:name");
        own.append_attribute("style:family") = kind.family == TFamily::Table ? "table" : "paragraph";
        if (!current.empty()) own.append_attribute("style:parent-style-name") = current.c_str();
    }
    own.attribute("style:name").set_value(UnusedAutomaticName(index, kind.family).c_str());
    return own;
}

void StartPage(TFlatOdf& odf, const TStyleIndex& index, pugi::xml_node block, const String& master) {
    const TBlockStyle kind = StyleOf(block);
    const std::string current = block.attribute(kind.attribute).value();
    pugi::xml_node own = OwnStyle(odf, index, kind, current);
    Attribute(own, "style:master-page-name").set_value(master.c_str());
    if (!NumbersPages(index, kind, current)) {
        pugi::xml_node properties = own.child(kind.properties);
        if (!properties) properties = own.prepend_child(kind.properties);
        Attribute(properties, "style:page-number").set_value("1");
    }
    Attribute(block, kind.attribute).set_value(own.attribute("style:name").value());
}

pugi::xml_node LastContent(pugi::xml_node parent) {
    pugi::xml_node last;
    for (pugi::xml_node node : parent.children())
        if (node.type() == pugi::node_element && IsContent(node)) last = node;
    return last;
}

TTextEnd EndOf(pugi::xml_node last) {
    if (Named(last, {"table:table"})) return TTextEnd::Table;
    if (!Named(last, {"text:section"})) return TTextEnd::Paragraph;
    const pugi::xml_node inner = LastContent(last);
    return inner && EndOf(inner) == TTextEnd::Table ? TTextEnd::Table : TTextEnd::Section;
}

}  // namespace

String FirstPageStyle(const TFlatOdf& odf) {
    bool enclosed = false;
    const pugi::xml_node block = FirstBlock(odf.text, enclosed);
    if (!block) return "Standard";
    const TBlockStyle kind = StyleOf(block);
    const TStyleIndex index(odf.styles, odf.automatic, odf.masters);
    const pugi::xml_node style = FindInChain(index, kind.family, block.attribute(kind.attribute).value(),
                                             [](pugi::xml_node s) { return *s.attribute("style:master-page-name").value(); });
    return style ? style.attribute("style:master-page-name").value() : "Standard";
}

TTextEdges StartOnOwnPage(TFlatOdf& odf, const String& master) {
    TTextEdges edges;
    pugi::xml_node first;
    for (pugi::xml_node node : odf.text.children())
        if (node.type() == pugi::node_element && IsContent(node)) {
            first = node;
            break;
        }
    edges.end = EndOf(LastContent(odf.text));
    pugi::xml_node block = FirstBlock(odf.text, edges.enclosedStart);
    // Before what content there is, after the declarations.
    if (!block) block = first ? odf.text.insert_child_before("text:p", first) : odf.text.append_child("text:p");
    const bool table = !std::strcmp(block.name(), "table:table");
    edges.enclosedStart = edges.enclosedStart || table;
    const TStyleIndex index(odf.styles, odf.automatic, odf.masters);
    StartPage(odf, index, block, master);
    // The DOC export writes a table's page break from its first paragraph
    // only, and the layout reads it from the table alone.
    const auto paragraph = [](pugi::xml_node node) { return Named(node, {"text:p", "text:h"}); };
    if (table)
        if (const pugi::xml_node cell = block.find_node(paragraph)) StartPage(odf, index, cell, master);
    edges.joinTaken = !edges.enclosedStart && Named(first, {"text:list"});
    if (edges.joinTaken) odf.text.insert_child_before("text:p", first);
    return edges;
}

void AddClosingParagraph(TFlatOdf& odf) { odf.text.append_child("text:p"); }

bool IsClosingParagraph(pugi::xml_node node) {
    return !std::strcmp(node.name(), "text:p") && !node.first_child() && !node.first_attribute();
}
