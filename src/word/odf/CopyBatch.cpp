#include "odf/CopyBatch.h"

#include "odf/OdfPackage.h"
#include "odf/StyleReferences.h"
#include "odf/TextEdges.h"

#include <cstring>
#include <map>
#include <optional>

namespace {

bool EndsWith(const char* name, const char* end) {
    const size_t length = std::strlen(name), endLength = std::strlen(end);
    return length >= endLength && !std::strcmp(name + length - endLength, end);
}

// What an item of office:styles or office:master-styles is known by within
// the document: a style by family and name, a drawing item (gradient,
// hatch, marker...) by element and name, a document-wide setting by
// element (and what it is for). None for anything else.
enum : int { DrawingItem = 100, Setting = 101 };
std::optional<std::pair<int, std::string>> DefinitionKey(pugi::xml_node item) {
    const TFamily family = DefinedFamily(item);
    if (family != TFamily::None) return std::pair(static_cast<int>(family), std::string(item.attribute("style:name").value()));
    const char* name = item.name();
    if (!std::strncmp(name, "draw:", 5) && item.attribute("draw:name"))
        return std::pair(+DrawingItem, std::string(name) + " " + item.attribute("draw:name").value());
    if (OneOf(name, {"style:default-style", "style:default-page-layout", "text:outline-style", "text:notes-configuration",
                     "text:linenumbering-configuration", "text:bibliography-configuration"}))
        return std::pair(+Setting, std::string(name) + " " + item.attribute("style:family").value() + " " +
                                       item.attribute("text:note-class").value());
    return std::nullopt;
}

bool IsDeclarations(const char* name) {
    return OneOf(name, {"text:sequence-decls", "text:variable-decls", "text:user-field-decls"});
}

// What an import ties to what came before it in the same document; and
// embedded objects, whose own styles are named as the document's are.
bool Tied(pugi::xml_node node) {
    const char* name = node.name();
    if (OneOf(name, {"text:tracked-changes", "text:changed-region", "text:change", "text:change-start",
                     "text:change-end", "text:dde-connection-decl", "text:dde-connection", "form:form",
                     "draw:control", "draw:object", "draw:object-ole"}))
        return true;
    if (node.attribute("draw:chain-next-name")) return true;
    return !std::strcmp(node.attribute("text:continue-numbering").value(), "true");
}

bool KnownText(pugi::xml_node item) {
    return IsContent(item) || IsDeclarations(item.name()) || OneOf(item.name(), {"text:soft-page-break", "office:forms"});
}

template <typename Known>
bool AllKnown(pugi::xml_node section, Known known) {
    for (pugi::xml_node item : section.children())
        if (item.type() == pugi::node_element && !known(item)) return false;
    return true;
}

// The names one import pairs within the document: a note and the
// references to it, a sequence field and its references, an annotation's
// start and end, an index mark's, and ids (continued lists find theirs).
bool PairedName(pugi::xml_node element, const char* attribute) {
    const char* name = element.name();
    if (!std::strcmp(attribute, "xml:id") || !std::strcmp(attribute, "text:continue-list")) return true;
    if (!std::strcmp(attribute, "text:id"))
        return !std::strcmp(name, "text:note") || EndsWith(name, "-mark-start") || EndsWith(name, "-mark-end");
    if (!std::strcmp(attribute, "text:ref-name"))
        return OneOf(name, {"text:note-ref", "text:sequence", "text:sequence-ref"});
    if (!std::strcmp(attribute, "office:name")) return OneOf(name, {"office:annotation", "office:annotation-end"});
    return false;
}

void Prefix(pugi::xml_attribute attribute, const std::string& prefix) {
    attribute.set_value((prefix + attribute.value()).c_str());
}

void KeepNamesApart(TFlatOdf& copy, const std::string& prefix) {
    const TStyleIndex index(copy.styles, copy.automatic, copy.masters);
    for (pugi::xml_node part : {copy.styles, copy.automatic, copy.masters, copy.text}) {
        ForEachReference(part, [&](pugi::xml_attribute attribute, TFamily family) {
            if (index.Automatic(family, attribute.value())) Prefix(attribute, prefix);
        });
        ForEachAttribute(part, [&](pugi::xml_node element, pugi::xml_attribute attribute) {
            if (PairedName(element, attribute.name())) Prefix(attribute, prefix);
        });
    }
    for (pugi::xml_node style : copy.automatic.children())
        if (DefinedFamily(style) != TFamily::None) Prefix(style.attribute("style:name"), prefix);
}

std::string Serialized(pugi::xml_node node) {
    TXmlText writer;
    node.print(writer, "", pugi::format_raw);
    return writer.text;
}

// parent's child of that name, added before `before` (at the end without
// it) when there is none.
pugi::xml_node Child(pugi::xml_node parent, const char* name, pugi::xml_node before) {
    if (const pugi::xml_node found = parent.child(name)) return found;
    return before ? parent.insert_child_before(name, before) : parent.append_child(name);
}

pugi::xml_node LastElement(pugi::xml_node parent) {
    pugi::xml_node node = parent.last_child();
    while (node && node.type() != pugi::node_element) node = node.previous_sibling();
    return node;
}

}  // namespace

bool TCopyBatch::Takes(const TFlatOdf& copy) {
    for (pugi::xml_node part : {copy.styles, copy.automatic, copy.masters, copy.text})
        if (part.find_node(Tied)) return false;
    return AllKnown(copy.styles, [](pugi::xml_node item) { return DefinitionKey(item).has_value(); }) &&
           AllKnown(copy.automatic, [](pugi::xml_node item) { return DefinedFamily(item) != TFamily::None; }) &&
           AllKnown(copy.masters, [](pugi::xml_node item) { return !std::strcmp(item.name(), "style:master-page"); }) &&
           AllKnown(copy.text, KnownText);
}

void TCopyBatch::Add(std::unique_ptr<TFlatOdf> copy, const TTextEdges& copyEdges, uintmax_t size) {
    if (combined) {
        Merge(*copy, copyEdges);
    } else {
        combined = std::move(copy);
        edges = copyEdges;
        NoteDefined(combined->styles);
        NoteDefined(combined->masters);
    }
    ++count;
    bytes += size;
}

// Twenty one-page documents go in one insertion at about 1 ms each,
// against 6 ms alone, so forty lose little to the bound; the size bounds
// what a folder of large documents keeps in memory.
bool TCopyBatch::Full() const {
    constexpr int MostCopies = 40;
    constexpr uintmax_t MostBytes = 32 << 20;
    return count >= MostCopies || bytes >= MostBytes;
}

void TCopyBatch::NoteDefined(pugi::xml_node section) {
    for (pugi::xml_node item : section.children())
        if (const auto key = DefinitionKey(item)) defined.insert(*key);
}

void TCopyBatch::Merge(TFlatOdf& copy, const TTextEdges& copyEdges) {
    for (pugi::xml_attribute attribute : copy.root.attributes())
        if (!std::strncmp(attribute.name(), "xmlns:", 6) && !combined->root.attribute(attribute.name()))
            combined->root.append_attribute(attribute.name()) = attribute.value();
    const std::string prefix = "qb_" + std::to_string(count + 1) + "_";
    KeepNamesApart(copy, prefix);
    MergeFonts(copy, prefix);
    MergeDefinitions(copy.styles, combined->styles);
    for (pugi::xml_node style : copy.automatic.children())
        if (style.type() == pugi::node_element) combined->automatic.append_copy(style);
    MergeDefinitions(copy.masters, combined->masters);
    MergeText(copy, copyEdges);
}

void TCopyBatch::MergeDefinitions(pugi::xml_node from, pugi::xml_node to) {
    for (pugi::xml_node item : from.children()) {
        const auto key = DefinitionKey(item);
        if (key && defined.insert(*key).second) to.append_copy(item);
    }
}

// A font of a name taken by another definition gets a name of its own,
// and so do the copy's references to it.
void TCopyBatch::MergeFonts(TFlatOdf& copy, const std::string& prefix) {
    const pugi::xml_node from = copy.root.child("office:font-face-decls");
    if (!from) return;
    pugi::xml_node to = Child(combined->root, "office:font-face-decls", combined->styles);
    std::map<std::string, std::string> renamed;
    for (pugi::xml_node face : from.children("style:font-face")) {
        const std::string name = face.attribute("style:name").value();
        const pugi::xml_node taken = to.find_child_by_attribute("style:font-face", "style:name", name.c_str());
        if (taken && Serialized(taken) == Serialized(face)) continue;
        pugi::xml_node added = to.append_copy(face);
        if (!taken) continue;
        renamed[name] = prefix + name;
        added.attribute("style:name").set_value(renamed[name].c_str());
    }
    if (renamed.empty()) return;
    for (pugi::xml_node part : {copy.styles, copy.automatic, copy.masters, copy.text})
        ForEachAttribute(part, [&](pugi::xml_node, pugi::xml_attribute attribute) {
            if (!OneOf(attribute.name(), {"style:font-name", "style:font-name-asian", "style:font-name-complex"})) return;
            const auto found = renamed.find(attribute.value());
            if (found != renamed.end()) attribute.set_value(found->second.c_str());
        });
}

void TCopyBatch::MergeText(TFlatOdf& copy, const TTextEdges& copyEdges) {
    pugi::xml_node text = combined->text;
    const pugi::xml_node closing = LastElement(text);
    if (IsClosingParagraph(closing) && !(edges.end == TTextEnd::Table && copyEdges.enclosedStart)) text.remove_child(closing);
    // A copy follows the one before with no join to take.
    bool joinTaken = copyEdges.joinTaken;
    for (pugi::xml_node item : copy.text.children()) {
        if (!std::strcmp(item.name(), "office:forms")) continue;
        if (joinTaken && IsContent(item)) {
            joinTaken = false;
            continue;
        }
        if (!IsDeclarations(item.name())) {
            text.append_copy(item);
            continue;
        }
        // Declarations come before the text; one of a name taken stands.
        pugi::xml_node body = text.first_child();
        while (body && (IsDeclarations(body.name()) || !std::strcmp(body.name(), "office:forms") ||
                        body.type() != pugi::node_element))
            body = body.next_sibling();
        pugi::xml_node declarations = Child(text, item.name(), body);
        for (pugi::xml_node declaration : item.children())
            if (declaration.type() == pugi::node_element &&
                !declarations.find_child_by_attribute("text:name", declaration.attribute("text:name").value()))
                declarations.append_copy(declaration);
    }
    edges.end = copyEdges.end;
    edges.markedChanges = edges.markedChanges || copyEdges.markedChanges;
}

void TCopyBatch::Write(const String& path) const { WriteOdfPackage(*combined, path); }

void TCopyBatch::Clear() {
    combined.reset();
    count = 0;
    bytes = 0;
    edges = {};
    defined.clear();
}
