#include "SourceTransform.h"

#include "ClosingParagraph.h"
#include "DefaultFolding.h"
#include "DefaultTabStops.h"
#include "FlatOdf.h"
#include "ImageAlternatives.h"
#include "ImpliedDefaults.h"
#include "OdfPackage.h"
#include "ReferenceRewriting.h"
#include "UnusedStyles.h"

#include <cstring>

namespace {

// The first paragraph or table of the text, inside lists and sections.
pugi::xml_node FirstBlock(pugi::xml_node text) {
    for (pugi::xml_node node : text.children()) {
        const char* name = node.name();
        if (!std::strcmp(name, "text:p") || !std::strcmp(name, "text:h") || !std::strcmp(name, "table:table"))
            return node;
        if (!std::strcmp(name, "text:list") || !std::strcmp(name, "text:list-item") || !std::strcmp(name, "text:section"))
            if (const pugi::xml_node inner = FirstBlock(node)) return inner;
    }
    return {};
}

// A page style is set on a paragraph or table through its style (or that
// style's parents); without one the text is on the default page style. The
// style:name in the document.
String FirstPageStyle(const TFlatOdf& odf) {
    const TStyleIndex index(odf.styles, odf.automatic, odf.masters);
    const pugi::xml_node block = FirstBlock(odf.text);
    const bool table = !std::strcmp(block.name(), "table:table");
    const TFamily family = table ? TFamily::Table : TFamily::Paragraph;
    String name = block.attribute(table ? "table:style-name" : "text:style-name").value();
    pugi::xml_node style = index.Automatic(family, name);
    for (int depth = 0; depth < 100; ++depth) {
        if (!style) style = index.Named(family, name);
        if (!style) break;
        if (const pugi::xml_attribute page = style.attribute("style:master-page-name"); page && *page.value())
            return page.value();
        name = style.attribute("style:parent-style-name").value();
        style = {};
    }
    return "Standard";
}

}  // namespace

TTransformed TransformSource(const String& from, const String& to, TResultStyles& result,
                             std::optional<double>& tabDistance) {
    TFlatOdf odf(from);
    KeepDefaultTabStops(odf, tabDistance);
    StateImpliedDefaults(odf);
    DropImageFallbacks(odf);
    FoldDefaultStyles(odf);
    DropUnusedStyles(odf);
    const TNaming naming = TNaming::Of(odf, result);
    const String firstPage = FirstPageStyle(odf);
    const pugi::xml_node master = TStyleIndex(odf.styles, odf.automatic, odf.masters).Named(TFamily::MasterPage, firstPage);
    const String shown = master ? DisplayName(master) : firstPage;
    const auto renamed = naming.renames.find({TFamily::MasterPage, firstPage});
    RenameStyles(odf, naming.renames);
    const TTextEdges edges = AddOpeningParagraph(odf);
    const bool closing = AddClosingParagraph(odf);
    WriteOdfPackage(odf, to);
    return {renamed == naming.renames.end() ? shown : renamed->second.display, naming.replacesEngineStyles, closing, edges};
}
