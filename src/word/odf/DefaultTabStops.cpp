#include "odf/DefaultTabStops.h"

#include "odf/DerivedStyles.h"
#include "odf/StyleReferences.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <utility>

namespace {

// The engine's own distance, which a document that names none has.
constexpr double EngineDistance = 1.25;
// The text's width on the engine's own page, A4 with margins of 2 cm.
constexpr double EngineText = 17;
// A stop at the text's edge, to within the rounding of written lengths, is
// past it.
constexpr double Tolerance = 1e-3;

// The engine keeps lengths in twips, a 1440th of an inch, and its bare tabs
// fall at whole multiples of the distance it read, which the document
// states rounded: the grid of stops is laid on that whole number of twips.
double InWholeTwips(double centimetres) {
    constexpr double TwipsPerCentimetre = 1440 / 2.54;
    return std::round(centimetres * TwipsPerCentimetre) / TwipsPerCentimetre;
}

// A length attribute of properties, 0 where it has none (a page's margins
// and gutter default to none).
double LengthOf(pugi::xml_node properties, const char* name) {
    return Centimetres(properties.attribute(name).value()).value_or(0);
}

// The width of the narrowest page's text area, in centimetres: past it a
// tab stop is one the engine takes over the margin, as Word does a stop of
// the paragraph's own, where a bare tab wraps to the next line.
double NarrowestText(const TFlatOdf& odf) {
    std::optional<double> narrowest;
    for (pugi::xml_node layout : odf.automatic.children("style:page-layout")) {
        pugi::xml_node page = layout.child("style:page-layout-properties");
        const auto width = Centimetres(page.attribute("fo:page-width").value());
        if (!width) continue;
        const double text = *width - LengthOf(page, "fo:margin-left") - LengthOf(page, "fo:margin-right") -
                            LengthOf(page, "loext:margin-gutter");
        narrowest = std::min(narrowest.value_or(text), text);
    }
    return narrowest.value_or(EngineText);
}

// The last of stops, 0 for none.
double LastStop(pugi::xml_node stops) {
    double last = 0;
    for (pugi::xml_node stop : stops.children("style:tab-stop"))
        if (const auto at = Centimetres(stop.attribute("style:position").value())) last = std::max(last, *at);
    return last;
}

// The first stop of distance's grid after last.
double NextStop(double last, double distance) { return (static_cast<int>(last / distance + 1e-6) + 1) * distance; }

// Tab stops every distance after those stops already has, short of end.
void Extend(pugi::xml_node stops, double distance, double end) {
    for (double at = NextStop(LastStop(stops), distance); at < end - Tolerance; at += distance) {
        pugi::xml_node stop = stops.append_child("style:tab-stop");
        stop.append_attribute("style:position") = Length(at).c_str();
    }
}

// Where the tab after a list item's label goes, when its list level says
// so (a label aligned and followed by the list's tab), in centimetres: at
// the level's tab, or with none, at its indent where indentsToo.
std::optional<double> ListTab(const TStyleIndex& index, pugi::xml_node item, bool indentsToo) {
    int level = 0;
    std::string list;
    for (pugi::xml_node up = item.parent(); up; up = up.parent())
        if (!std::strcmp(up.name(), "text:list")) {
            ++level;
            if (list.empty()) list = up.attribute("text:style-name").value();
        }
    pugi::xml_node style = index.Automatic(TFamily::List, list);
    if (!style) style = index.Named(TFamily::List, list);
    for (pugi::xml_node levelStyle : style.children()) {
        if (levelStyle.attribute("text:level").as_int() != level) continue;
        pugi::xml_node properties = levelStyle.child("style:list-level-properties");
        pugi::xml_node alignment = properties.child("style:list-level-label-alignment");
        if (std::strcmp(properties.attribute("text:list-level-position-and-space-mode").value(), "label-alignment") ||
            std::strcmp(alignment.attribute("text:label-followed-by").value(), "listtab"))
            return {};
        if (const auto tab = Centimetres(alignment.attribute("text:list-tab-stop-position").value())) return tab;
        if (!indentsToo) return {};
        return Centimetres(alignment.attribute("fo:margin-left").value());
    }
    return {};
}

// The engine puts a list's tab among the stops of a paragraph its label
// is followed by that tab in, and drops the bare ones before it: its bare
// tabs go on after it. A labelled paragraph whose stops, as its style
// gives them, end before its list's tab, with a stop of distance's grid
// between, gets a style of its own whose stops hold the list's tab, for
// the grid to go on after it; one such style for each style and list tab.
void StopAtListTabs(TFlatOdf& odf, double distance, bool indentsToo) {
    const TStyleIndex index(odf.styles, odf.automatic, odf.masters);
    std::map<std::pair<std::string, double>, std::string> made;
    for (const pugi::xpath_node& item : odf.text.select_nodes("//text:list-item")) {
        pugi::xml_node paragraph = item.node().find_child([](pugi::xml_node child) { return child.type() == pugi::node_element; });
        const std::string name = paragraph.attribute("text:style-name").value();
        const auto tab = ListTab(index, item.node(), indentsToo);
        pugi::xml_node style = index.Automatic(TFamily::Paragraph, name);
        const bool automatic = style;
        if (!automatic) style = index.Named(TFamily::Paragraph, name);
        if (!tab || !style || !OneOf(paragraph.name(), {"text:p", "text:h"})) continue;
        const pugi::xml_node stops = FindInChain(index, TFamily::Paragraph, name, [](pugi::xml_node s) {
                                         return bool(s.child("style:paragraph-properties").child("style:tab-stops"));
                                     }).child("style:paragraph-properties").child("style:tab-stops");
        const double last = LastStop(stops);
        if (*tab <= last || NextStop(last, distance) >= *tab - Tolerance) continue;
        std::string& own = made[{name, *tab}];
        if (own.empty()) {
            pugi::xml_node copy = DeriveParagraphStyle(odf, automatic ? style : pugi::xml_node(), name, "ListTab", made.size());
            pugi::xml_node properties = copy.child("style:paragraph-properties");
            properties.remove_child("style:tab-stops");
            pugi::xml_node kept = stops ? properties.append_copy(stops) : properties.append_child("style:tab-stops");
            kept.append_child("style:tab-stop").append_attribute("style:position") = Length(*tab).c_str();
            own = copy.attribute("style:name").value();
        }
        paragraph.attribute("text:style-name").set_value(own.c_str());
    }
}

}  // namespace

double DefaultTabDistance(const TFlatOdf& odf) {
    std::optional<double> distance;
    for (pugi::xml_node style : odf.styles.children("style:default-style"))
        if (!std::strcmp(style.attribute("style:family").value(), "paragraph"))
            distance = Centimetres(style.child("style:paragraph-properties").attribute("style:tab-stop-distance").value());
    return distance.value_or(EngineDistance);
}

void KeepDefaultTabStops(TFlatOdf& odf, std::optional<double>& targetDistance, bool fromIndent, bool indentsToo) {
    const double own = DefaultTabDistance(odf);
    if (!targetDistance) targetDistance = own;
    if (own <= 0) return;
    const double grid = InWholeTwips(own);
    if (std::abs(own - *targetDistance) < 1e-3) {
        if (indentsToo && !fromIndent) StopAtListTabs(odf, grid, true);
        return;
    }
    const double end = NarrowestText(odf);
    if (!fromIndent) StopAtListTabs(odf, grid, indentsToo);
    for (pugi::xml_node section : {odf.styles, odf.automatic})
        for (pugi::xml_node style : section.children("style:style")) {
            if (std::strcmp(style.attribute("style:family").value(), "paragraph")) continue;
            pugi::xml_node properties = style.child("style:paragraph-properties");
            pugi::xml_node stops = properties.child("style:tab-stops");
            if (!stops && style.attribute("style:parent-style-name")) continue;
            if (!properties) properties = style.prepend_child("style:paragraph-properties");
            if (!stops) stops = properties.append_child("style:tab-stops");
            Extend(stops, grid, end);
        }
}
