#include "odf/CommentRanges.h"

#include <vector>

void DropCommentRanges(TFlatOdf& odf) {
    std::vector<pugi::xml_node> ends;
    for (const pugi::xpath_node& end : odf.text.select_nodes(".//office:annotation-end")) ends.push_back(end.node());
    for (pugi::xml_node end : ends) end.parent().remove_child(end);
}
