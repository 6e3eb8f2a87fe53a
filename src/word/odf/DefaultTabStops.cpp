#include "odf/DefaultTabStops.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

double WidestPage(const TFlatOdf& odf) {
    double widest = 21;
    for (pugi::xml_node layout : odf.automatic.children("style:page-layout"))
        if (const auto width = Centimetres(layout.child("style:page-layout-properties").attribute("fo:page-width").value()))
            widest = std::max(widest, *width);
    return widest;
}

// Tab stops every distance after those stops already has, up to end.
void Extend(pugi::xml_node stops, double distance, double end) {
    double last = 0;
    for (pugi::xml_node stop : stops.children("style:tab-stop"))
        if (const auto at = Centimetres(stop.attribute("style:position").value())) last = std::max(last, *at);
    for (double at = (static_cast<int>(last / distance + 1e-6) + 1) * distance; at < end; at += distance) {
        pugi::xml_node stop = stops.append_child("style:tab-stop");
        stop.append_attribute("style:position") = Length(at).c_str();
    }
}

// The engine's own distance, which a document that names none has.
constexpr double EngineDistance = 1.25;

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
    const double end = WidestPage(odf);
    for (pugi::xml_node section : {odf.styles, odf.automatic})
        for (pugi::xml_node style : section.children("style:style")) {
            if (std::strcmp(style.attribute("style:family").value(), "paragraph")) continue;
            pugi::xml_node properties = style.child("style:paragraph-properties");
            pugi::xml_node stops = properties.child("style:tab-stops");
            if (!stops && style.attribute("style:parent-style-name")) continue;
            if (!properties) properties = style.prepend_child("style:paragraph-properties");
            if (!stops) stops = properties.append_child("style:tab-stops");
            Extend(stops, own, end);
        }
}
