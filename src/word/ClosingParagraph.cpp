#include "ClosingParagraph.h"

#include <cstring>

bool AddClosingParagraph(TFlatOdf& odf) {
    pugi::xml_node last = odf.text.last_child();
    while (last && last.type() != pugi::node_element) last = last.previous_sibling();
    if (!last || (std::strcmp(last.name(), "text:p") && std::strcmp(last.name(), "text:h"))) return false;
    pugi::xml_node closing = odf.text.append_child("text:p");
    if (const pugi::xml_attribute style = last.attribute("text:style-name"))
        closing.append_attribute("text:style-name") = style.value();
    return true;
}
