#include "odf/DefaultStyles.h"

#include "odf/StyleReferences.h"

#include <cstring>
#include <vector>

namespace {

// Only a default style may hold this; elsewhere the engine ignores it.
bool DefaultOnly(const char* attribute) { return !std::strcmp(attribute, "style:tab-stop-distance"); }

// Adds to style's properties element of the same name what it lacks of
// defaults': attributes, and child elements (tab stops) of names it has none of.
void Fold(pugi::xml_node style, pugi::xml_node defaults) {
    for (pugi::xml_node from : defaults.children()) {
        if (from.type() != pugi::node_element) continue;
        pugi::xml_node to = style.child(from.name());
        if (!to) to = style.prepend_child(from.name());
        for (pugi::xml_attribute attribute : from.attributes())
            if (!to.attribute(attribute.name()) && !DefaultOnly(attribute.name()))
                to.append_attribute(attribute.name()) = attribute.value();
        for (pugi::xml_node child : from.children())
            if (child.type() == pugi::node_element && !to.child(child.name())) to.append_copy(child);
    }
}

// Properties element, attribute, and the engine's value where a document
// does not set it, of those a new document sets otherwise.
constexpr struct {
    const char *element, *attribute, *value;
} Implied[] = {{"style:text-properties", "style:letter-kerning", "false"}};

}  // namespace

void FoldDefaultStyles(TFlatOdf& odf) {
    std::vector<pugi::xml_node> defaults;
    for (pugi::xml_node d : odf.styles.children("style:default-style")) defaults.push_back(d);
    for (pugi::xml_node d : defaults) {
        const char* family = d.attribute("style:family").value();
        for (pugi::xml_node section : {odf.styles, odf.automatic})
            for (pugi::xml_node style : section.children("style:style"))
                if (!std::strcmp(style.attribute("style:family").value(), family) &&
                    !style.attribute("style:parent-style-name"))
                    Fold(style, d);
        odf.styles.remove_child(d);
    }
}

void StateImpliedDefaults(TFlatOdf& odf) {
    pugi::xml_node defaults;
    for (pugi::xml_node style : odf.styles.children("style:default-style"))
        if (!std::strcmp(style.attribute("style:family").value(), "paragraph")) defaults = style;
    if (!defaults) defaults = odf.styles.prepend_child("style:default-style");
    if (!defaults.attribute("style:family")) defaults.append_attribute("style:family") = "paragraph";
    for (const auto& implied : Implied) {
        pugi::xml_node properties = defaults.child(implied.element);
        if (!properties) properties = defaults.append_child(implied.element);
        if (!properties.attribute(implied.attribute)) properties.append_attribute(implied.attribute) = implied.value;
    }
}
