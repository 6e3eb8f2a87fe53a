#include "odf/ImageFallbacks.h"

#include <string_view>
#include <vector>

namespace {

void Drop(pugi::xml_node node) {
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        if (!std::string_view(child.name()).compare("draw:frame")) {
            std::vector<pugi::xml_node> fallbacks;
            for (pugi::xml_node image = child.child("draw:image").next_sibling("draw:image"); image;
                 image = image.next_sibling("draw:image"))
                fallbacks.push_back(image);
            for (pugi::xml_node fallback : fallbacks) child.remove_child(fallback);
        }
        Drop(child);
    }
}

}  // namespace

void DropImageFallbacks(TFlatOdf& odf) {
    Drop(odf.text);
    Drop(odf.masters);
}
