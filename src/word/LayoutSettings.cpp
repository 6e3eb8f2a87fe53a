#include "LayoutSettings.h"

#include "DefaultTabStops.h"
#include "Properties.h"
#include "UnoText.h"

#include <com/sun/star/lang/XMultiServiceFactory.hpp>

#include <cmath>
#include <cstring>

using namespace css;
using rtl::OUString;

namespace {

// Those the engine sets differently for a Word file, and those known to
// change spacing; printer, database, password and revision settings are
// the document's own business and stay.
const char* const Names[] = {
    "AddExternalLeading", "AddFrameOffsets", "AddParaSpacingToTableCells", "AddParaTableSpacing",
    "AddParaTableSpacingAtStart", "ApplyParagraphMarkFormatToNumbering", "ClippedPictures", "ConsiderTextWrapOnObjPos",
    "ContinuousEndnotes", "DoNotJustifyLinesWithManualBreak", "FrameAutowidthWithMorePara", "HeaderSpacingBelowLastPara",
    "IgnoreTabsAndBlanksForLineCalculation", "InvertBorderSpacing", "IsKernAsianPunctuation", "MsWordCompTrailingBlanks",
    "PropLineSpacingShrinksFirstLine", "SubtractFlysAnchoredAtFlys",
    "SurroundTextWrapSmall", "TableRowKeep", "TabOverMargin", "TabsRelativeToIndent", "UnbreakableNumberings",
    "UseFormerLineSpacing", "UseFormerObjectPositioning", "UseFormerTextWrapping"};

uno::Reference<beans::XPropertySet> Service(const uno::Reference<frame::XModel>& document, const char* name) {
    return uno::Reference<beans::XPropertySet>(
        uno::Reference<lang::XMultiServiceFactory>(document, uno::UNO_QUERY_THROW)
            ->createInstance(OUString::createFromAscii(name)),
        uno::UNO_QUERY_THROW);
}

}  // namespace

TLayoutSettings ReadLayoutSettings(const TFlatOdf& odf) {
    TLayoutSettings settings{{}, DefaultTabDistance(odf)};
    for (pugi::xml_node set : odf.root.child("office:settings").children("config:config-item-set")) {
        if (std::strcmp(set.attribute("config:name").value(), "ooo:configuration-settings")) continue;
        for (pugi::xml_node item : set.children("config:config-item")) {
            const char* name = item.attribute("config:name").value();
            if (OneOf(name, Names) && !std::strcmp(item.attribute("config:type").value(), "boolean"))
                settings.compatibility.emplace_back(name, !std::strcmp(item.text().get(), "true"));
        }
    }
    return settings;
}

void ApplyLayoutSettings(const uno::Reference<frame::XModel>& target, const TLayoutSettings& settings) {
    std::vector<OUString> names;
    std::vector<uno::Any> values;
    for (const auto& [name, value] : settings.compatibility) {
        names.push_back(ToUno(name));
        values.push_back(uno::Any(value));
    }
    SetValues(Service(target, "com.sun.star.text.DocumentSettings"), ToSequence(names), ToSequence(values));
    // Where tabs fall without tab stops of their own: Word's every 1.27 cm,
    // the engine's every 1.25 cm, which moves tabbed text and wraps long runs
    // of tabs differently.
    Service(target, "com.sun.star.text.Defaults")
        ->setPropertyValue("TabStopDistance", uno::Any(static_cast<sal_Int32>(std::lround(settings.tabDistance * 1000))));
}
