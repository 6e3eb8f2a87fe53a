#include "odf/DerivedStyles.h"

pugi::xml_node DeriveParagraphStyle(TFlatOdf& odf, pugi::xml_node automatic, const std::string& named,
                                    const std::string& prefix, size_t from) {
    std::string name;
    for (size_t n = from;; ++n) {
        name = prefix + std::to_string(n);
        if (!odf.automatic.find_child_by_attribute("style:style", "style:name", name.c_str()) &&
            !odf.styles.find_child_by_attribute("style:style", "style:name", name.c_str()))
            break;
    }
    pugi::xml_node copy = automatic ? odf.automatic.append_copy(automatic) : odf.automatic.append_child("style:style");
    if (!automatic) {
        copy.append_attribute("style:family") = "paragraph";
        if (!named.empty()) copy.append_attribute("style:parent-style-name") = named.c_str();
    }
    if (!copy.attribute("style:name")) copy.prepend_attribute("style:name");
    copy.attribute("style:name").set_value(name.c_str());
    if (!copy.child("style:paragraph-properties")) copy.prepend_child("style:paragraph-properties");
    return copy;
}
