#include "FlatOdf.h"

namespace {

// A missing section is added empty before the body, so the passes need not ask.
pugi::xml_node Section(pugi::xml_node root, const char* name) {
    const pugi::xml_node found = root.child(name);
    return found ? found : root.insert_child_before(name, root.child("office:body"));
}

}  // namespace

// Whitespace-only text between elements is kept: between two spans of a
// paragraph it is a real blank.
TFlatOdf::TFlatOdf(const String& path) {
    const pugi::xml_parse_result parsed = document.load_file(path.c_str(), pugi::parse_default | pugi::parse_ws_pcdata);
    if (!parsed) throw Exception(path + ": " + parsed.description() + " at byte " + std::to_string(parsed.offset));
    root = document.child("office:document");
    text = root.child("office:body").child("office:text");
    if (!text) throw Exception(path + " is not a flat text document");
    styles = Section(root, "office:styles");
    automatic = Section(root, "office:automatic-styles");
    masters = Section(root, "office:master-styles");
}
