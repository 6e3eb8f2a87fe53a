#include "ClosingParagraph.h"

#include <cstring>

void AddClosingParagraph(TFlatOdf& odf) { odf.text.append_child("text:p"); }

bool IsClosingParagraph(pugi::xml_node node) {
    return !std::strcmp(node.name(), "text:p") && !node.first_child() && !node.first_attribute();
}
