#include "odf/OleObjects.h"

#include "odf/FlatOdf.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// The parameter of a field mark the engine reads from Word's fields.
constexpr const char* StorageName = "vnd.oasis.opendocument.field.ole";
constexpr const char* EmbeddedObject = "<draw:object";

struct TLeftovers : pugi::xml_tree_walker {
    std::vector<pugi::xml_node> found;
    bool for_each(pugi::xml_node& node) override {
        if (!std::strcmp(node.name(), "field:param") && !std::strcmp(node.attribute("field:name").value(), StorageName))
            found.push_back(node);
        if (!std::strcmp(node.name(), "office:meta") && !std::strcmp(node.parent().parent().name(), "draw:object"))
            found.push_back(node);
        return true;
    }
};

}  // namespace

// Most copies have neither, and are only searched.
void DropOleLeftovers(const String& path) {
    {
        std::ifstream file(path, std::ios::binary);
        const std::string content{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        if (content.find(StorageName) == std::string::npos && content.find(EmbeddedObject) == std::string::npos) return;
    }
    TFlatOdf odf(path);
    TLeftovers leftovers;
    odf.root.traverse(leftovers);
    if (leftovers.found.empty()) return;
    for (pugi::xml_node node : leftovers.found) node.parent().remove_child(node);
    if (!odf.document.save_file(path.c_str(), "", pugi::format_raw, pugi::encoding_utf8))
        throw Exception("cannot write " + path);
}
