#include "odf/MergeFields.h"

namespace {

// An empty name does not do: the engine makes no field of a data source
// named "".
constexpr const char* MergeSource = "MailMerge";

constexpr const char* DatabaseFields =
    ".//text:database-display | .//text:database-next | .//text:database-row-select | "
    ".//text:database-row-number | .//text:database-name";

void NameSources(pugi::xml_node part) {
    for (const pugi::xpath_node& found : part.select_nodes(DatabaseFields)) {
        pugi::xml_node field = found.node();
        if (!field.attribute("text:database-name") && !field.child("form:connection-resource"))
            field.append_attribute("text:database-name") = MergeSource;
    }
}

}  // namespace

void NameMergeFieldSources(TFlatOdf& odf) {
    NameSources(odf.text);
    NameSources(odf.masters);
}
