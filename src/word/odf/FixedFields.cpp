#include "odf/FixedFields.h"

#include <cstring>
#include <vector>

namespace {

constexpr const char* Counts[] = {"text:page-count",  "text:paragraph-count", "text:word-count", "text:character-count",
                                  "text:table-count", "text:image-count",     "text:object-count"};

constexpr const char* Properties[] = {"text:title",          "text:subject",           "text:description",
                                     "text:keywords",       "text:initial-creator",   "text:creator",
                                     "text:creation-date",  "text:creation-time",     "text:modification-date",
                                     "text:modification-time", "text:print-date",     "text:print-time",
                                     "text:printed-by",     "text:editing-cycles",    "text:editing-duration",
                                     "text:user-defined",   "text:file-name",         "text:template-name",
                                     // A user field's variable has one value for the whole file.
                                     "text:user-field-get"};

bool Fixed(pugi::xml_node field) {
    return !std::strncmp(field.name(), "text:", 5) &&
           (!std::strcmp(field.attribute("text:fixed").value(), "true") || OneOf(field.name(), Counts) ||
            OneOf(field.name(), Properties));
}

void Collect(pugi::xml_node node, std::vector<pugi::xml_node>& fixed) {
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        if (Fixed(child))
            fixed.push_back(child);
        else
            Collect(child, fixed);
    }
}

// What it shows stays where it was, formatting (spans) and all.
void Unwrap(pugi::xml_node field) {
    pugi::xml_node parent = field.parent();
    for (pugi::xml_node child = field.first_child(); child; child = child.next_sibling()) parent.insert_copy_before(child, field);
    parent.remove_child(field);
}

}  // namespace

void FixFieldsAsText(TFlatOdf& odf) {
    std::vector<pugi::xml_node> fixed;
    Collect(odf.text, fixed);
    Collect(odf.masters, fixed);
    for (pugi::xml_node field : fixed) Unwrap(field);
}
