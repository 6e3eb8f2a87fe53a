#include "ReferenceRewriting.h"

// A reference finds an automatic style before a named one of the same name.
void RenameStyles(TFlatOdf& odf, const TRenames& renames) {
    if (renames.empty()) return;
    const TStyleIndex index(odf.styles, odf.automatic, odf.masters);
    const auto rewrite = [&](pugi::xml_attribute attribute, TFamily family) {
        const auto found = renames.find({family, attribute.value()});
        if (found != renames.end() && !index.Automatic(family, attribute.value()))
            attribute.set_value(found->second.name.c_str());
    };
    for (pugi::xml_node part : {odf.styles, odf.automatic, odf.masters, odf.text}) ForEachReference(part, rewrite);
    for (auto [family, style] : index.AllNamed()) {
        const auto found = renames.find({family, style.attribute("style:name").value()});
        if (found == renames.end()) continue;
        style.attribute("style:name").set_value(found->second.name.c_str());
        pugi::xml_attribute display = style.attribute("style:display-name");
        if (!display) display = style.insert_attribute_after("style:display-name", style.attribute("style:name"));
        display.set_value(found->second.display.c_str());
    }
}
