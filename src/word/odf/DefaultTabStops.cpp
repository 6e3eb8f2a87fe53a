#include "odf/DefaultTabStops.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

// Tab stops every distance after those stops already has, short of end.
void Extend(pugi::xml_node stops, double distance, double end) {
    double last = 0;
    for (pugi::xml_node stop : stops.children("style:tab-stop"))
        if (const auto at = Centimetres(stop.attribute("style:position").value())) last = std::max(last, *at);
    for (double at = (static_cast<int>(last / distance + 1e-6) + 1) * distance; at < end - Tolerance; at += distance) {
        pugi::xml_node stop = stops.append_child("style:tab-stop");
        stop.append_attribute("style:position") = Length(at).c_str();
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

void KeepDefaultTabStops(TFlatOdf& odf, std::optional<double>& targetDistance) {
    const double own = DefaultTabDistance(odf);
    if (!targetDistance) targetDistance = own;
    if (std::abs(own - *targetDistance) < 1e-3 || own <= 0) return;
    const double end = NarrowestText(odf);
    for (pugi::xml_node section : {odf.styles, odf.automatic})
        for (pugi::xml_node style : section.children("style:style")) {
            if (std::strcmp(style.attribute("style:family").value(), "paragraph")) continue;
            pugi::xml_node properties = style.child("style:paragraph-properties");
            pugi::xml_node stops = properties.child("style:tab-stops");
            if (!stops && style.attribute("style:parent-style-name")) continue;
            if (!properties) properties = style.prepend_child("style:paragraph-properties");
            if (!stops) stops = properties.append_child("style:tab-stops");
            Extend(stops, InWholeTwips(own), end);
        }
}
