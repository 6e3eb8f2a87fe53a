#include "odf/LayoutSettings.h"

#include "odf/DefaultTabStops.h"

#include <cstring>

namespace {

// Those the engine sets differently for a Word file, and those known to
// change spacing; printer (but for its metrics), database, password and
// revision settings are the document's own business and stay.
const char* const Names[] = {
    "AddExternalLeading", "AddFrameOffsets", "AddParaSpacingToTableCells", "AddParaTableSpacing",
    "AddParaTableSpacingAtStart", "ApplyParagraphMarkFormatToNumbering", "ClippedPictures", "ConsiderTextWrapOnObjPos",
    "ContinuousEndnotes", "DoNotJustifyLinesWithManualBreak", "FrameAutowidthWithMorePara", "HeaderSpacingBelowLastPara",
    "IgnoreTabsAndBlanksForLineCalculation", "InvertBorderSpacing", "IsKernAsianPunctuation", "MsWordCompTrailingBlanks",
    "PropLineSpacingShrinksFirstLine", "SubtractFlysAnchoredAtFlys",
    "SurroundTextWrapSmall", "TableRowKeep", "TabOverMargin", "TabsRelativeToIndent", "UnbreakableNumberings",
    "UseFormerLineSpacing", "UseFormerObjectPositioning", "UseFormerTextWrapping"};

// The values of PrinterIndependentLayout in ODF, by their constants.
constexpr std::pair<const char*, short> PrinterLayouts[] = {
    {"disabled", 1}, {"low-resolution", 2}, {"high-resolution", 3}};

}  // namespace

TLayoutSettings ReadLayoutSettings(const TFlatOdf& odf) {
    TLayoutSettings settings{{}, DefaultTabDistance(odf), {}};
    for (pugi::xml_node set : odf.root.child("office:settings").children("config:config-item-set")) {
        if (std::strcmp(set.attribute("config:name").value(), "ooo:configuration-settings")) continue;
        for (pugi::xml_node item : set.children("config:config-item")) {
            const char* name = item.attribute("config:name").value();
            if (OneOf(name, Names) && !std::strcmp(item.attribute("config:type").value(), "boolean"))
                settings.compatibility.emplace_back(name, !std::strcmp(item.text().get(), "true"));
            if (!std::strcmp(name, "TabAtLeftIndentForParagraphsInList"))
                settings.listTabsToIndent = !std::strcmp(item.text().get(), "true");
            if (!std::strcmp(name, "PrinterIndependentLayout"))
                for (const auto& [value, constant] : PrinterLayouts)
                    if (!std::strcmp(item.text().get(), value)) settings.printerIndependentLayout = constant;
        }
    }
    return settings;
}

std::optional<bool> Compatibility(const TLayoutSettings& settings, const std::string& name) {
    for (const auto& [setting, value] : settings.compatibility)
        if (setting == name) return value;
    return std::nullopt;
}
