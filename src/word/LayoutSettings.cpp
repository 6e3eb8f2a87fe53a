#include "LayoutSettings.h"

#include "Properties.h"

#include <com/sun/star/lang/XMultiServiceFactory.hpp>

#include <iterator>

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
    "ParaSpaceMax", "ParaSpaceMaxAtPages", "PropLineSpacingShrinksFirstLine", "SubtractFlysAnchoredAtFlys",
    "SurroundTextWrapSmall", "TableRowKeep", "TabOverMargin", "TabsRelativeToIndent", "UnbreakableNumberings",
    "UseFormerLineSpacing", "UseFormerObjectPositioning", "UseFormerTextWrapping"};

uno::Reference<beans::XPropertySet> Service(const uno::Reference<frame::XModel>& document, const char* name) {
    return uno::Reference<beans::XPropertySet>(
        uno::Reference<lang::XMultiServiceFactory>(document, uno::UNO_QUERY_THROW)
            ->createInstance(OUString::createFromAscii(name)),
        uno::UNO_QUERY_THROW);
}

}  // namespace

void TakeLayoutSettings(const uno::Reference<frame::XModel>& target, const uno::Reference<frame::XModel>& source) {
    const auto from = Service(source, "com.sun.star.text.DocumentSettings");
    const auto info = from->getPropertySetInfo();
    std::vector<OUString> names;
    for (const char* name : Names)
        if (info->hasPropertyByName(OUString::createFromAscii(name))) names.push_back(OUString::createFromAscii(name));
    const auto sequence = ToSequence(names);
    SetValues(Service(target, "com.sun.star.text.DocumentSettings"), sequence, GetValues(from, sequence));
    // Where tabs fall without tab stops of their own: Word's every 1.27 cm,
    // the engine's every 1.25 cm, which moves tabbed text and wraps long runs
    // of tabs differently.
    Service(target, "com.sun.star.text.Defaults")
        ->setPropertyValue("TabStopDistance", Service(source, "com.sun.star.text.Defaults")->getPropertyValue("TabStopDistance"));
}
