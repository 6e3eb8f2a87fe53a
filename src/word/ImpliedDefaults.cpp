#include "ImpliedDefaults.h"

#include <cstring>

namespace {

// Properties element, attribute, and the engine's value where a document
// does not set it, of those a new document sets otherwise.
constexpr struct {
    const char *element, *attribute, *value;
} Implied[] = {{"style:text-properties", "style:letter-kerning", "false"}};

}  // namespace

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
