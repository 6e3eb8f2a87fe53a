#include "odf/OleLinks.h"

#include "odf/FlatOdf.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// The parameter of a field mark the engine reads from Word's fields.
constexpr const char* StorageName = "vnd.oasis.opendocument.field.ole";

bool Mentions(const String& path, const char* text) {
    std::ifstream file(path, std::ios::binary);
    const std::string content{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    return content.find(text) != std::string::npos;
}

struct TStorageNames : pugi::xml_tree_walker {
    std::vector<pugi::xml_node> found;
    bool for_each(pugi::xml_node& node) override {
        if (!std::strcmp(node.name(), "field:param") && !std::strcmp(node.attribute("field:name").value(), StorageName))
            found.push_back(node);
        return true;
    }
};

}  // namespace

// Most copies have none, and are only searched.
void DropOleStorageNames(const String& path) {
    if (!Mentions(path, StorageName)) return;
    TFlatOdf odf(path);
    TStorageNames names;
    odf.root.traverse(names);
    if (names.found.empty()) return;
    for (pugi::xml_node name : names.found) name.parent().remove_child(name);
    if (!odf.document.save_file(path.c_str(), "", pugi::format_raw, pugi::encoding_utf8))
        throw Exception("cannot write " + path);
}
