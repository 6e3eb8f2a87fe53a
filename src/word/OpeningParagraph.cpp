#include "OpeningParagraph.h"

#include <cstring>

namespace {

bool Named(pugi::xml_node node, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (!std::strcmp(node.name(), name)) return true;
    return false;
}

// What holds the text's content, as opposed to its declarations (forms,
// sequences, variables).
bool IsContent(pugi::xml_node node) {
    return Named(node, {"text:p", "text:h", "table:table", "text:section", "text:list", "text:numbered-paragraph",
                        "text:table-of-content", "text:illustration-index", "text:table-index", "text:object-index",
                        "text:user-index", "text:alphabetical-index", "text:bibliography"});
}

}  // namespace

TTextEdges AddOpeningParagraph(TFlatOdf& odf) {
    pugi::xml_node first, last;
    for (pugi::xml_node node : odf.text.children()) {
        if (node.type() != pugi::node_element || !IsContent(node)) continue;
        if (!first) first = node;
        last = node;
    }
    if (!first) return {};
    odf.text.insert_child_before("text:p", first);
    return {true, Named(last, {"table:table", "text:section"})};
}
