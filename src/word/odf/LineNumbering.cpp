#include "odf/LineNumbering.h"

#include "odf/DerivedStyles.h"
#include "odf/StyleReferences.h"

#include <cstring>
#include <map>

namespace {

bool Flag(pugi::xml_node node, const char* name, bool otherwise) {
    const pugi::xml_attribute attribute = node.attribute(name);
    return attribute ? attribute.as_bool() : otherwise;
}

}  // namespace

std::optional<TLineNumbering> ReadLineNumbering(const TFlatOdf& odf) {
    const pugi::xml_node configuration = odf.styles.child("text:linenumbering-configuration");
    // Numbering is on unless said otherwise, where it is configured at all.
    if (!configuration || !Flag(configuration, "text:number-lines", true)) return std::nullopt;
    TLineNumbering numbering;
    numbering.increment = configuration.attribute("text:increment").as_int(1);
    numbering.offset = Centimetres(configuration.attribute("text:offset").value()).value_or(0);
    if (const char* format = configuration.attribute("style:num-format").value(); *format) numbering.format = format;
    if (const char* position = configuration.attribute("text:number-position").value(); *position) numbering.position = position;
    numbering.countEmptyLines = Flag(configuration, "text:count-empty-lines", true);
    numbering.countInTextBoxes = Flag(configuration, "text:count-in-text-boxes", false);
    numbering.restartOnPage = Flag(configuration, "text:restart-on-page", false);
    if (const pugi::xml_node separator = configuration.child("text:linenumbering-separator")) {
        numbering.separator = separator.text().get();
        numbering.separatorIncrement = separator.attribute("text:increment").as_int(0);
    }
    return numbering;
}

void LeaveOutOfLineNumbers(TFlatOdf& odf) {
    const TStyleIndex index(odf.styles, odf.automatic, odf.masters);
    std::map<std::string, std::string> underNamed;
    const auto leaveOut = [](pugi::xml_node style) {
        pugi::xml_node properties = style.child("style:paragraph-properties");
        if (!properties) properties = style.prepend_child("style:paragraph-properties");
        Attribute(properties, "text:number-lines").set_value("false");
    };
    for (pugi::xml_node style : odf.automatic.children("style:style"))
        if (!std::strcmp(style.attribute("style:family").value(), "paragraph")) leaveOut(style);
    for (const pugi::xpath_node& found : odf.text.select_nodes(".//text:p | .//text:h")) {
        pugi::xml_node paragraph = found.node();
        const std::string named = paragraph.attribute("text:style-name").value();
        if (index.Automatic(TFamily::Paragraph, named)) continue;
        auto derived = underNamed.find(named);
        if (derived == underNamed.end()) {
            const pugi::xml_node style = DeriveParagraphStyle(odf, {}, named, "QbUnnumbered", 1);
            leaveOut(style);
            derived = underNamed.emplace(named, style.attribute("style:name").value()).first;
        }
        Attribute(paragraph, "text:style-name").set_value(derived->second.c_str());
    }
}
