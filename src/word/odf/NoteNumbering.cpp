#include "odf/NoteNumbering.h"

#include <cstring>

namespace {

bool HasNotes(pugi::xml_node text, const char* noteClass) {
    for (const pugi::xpath_node& note : text.select_nodes(".//text:note"))
        if (!std::strcmp(note.node().attribute("text:note-class").value(), noteClass)) return true;
    return false;
}

// Where a class has no configuration, or its configuration no format, the
// engine numbers footnotes 1, 2, 3 and endnotes i, ii, iii.
std::optional<TNoteNumbering> Read(const TFlatOdf& odf, const char* noteClass, const char* defaultFormat) {
    if (!HasNotes(odf.text, noteClass)) return std::nullopt;
    TNoteNumbering numbering;
    numbering.format = defaultFormat;
    for (pugi::xml_node configuration : odf.styles.children("text:notes-configuration")) {
        if (std::strcmp(configuration.attribute("text:note-class").value(), noteClass)) continue;
        numbering.format = configuration.attribute("style:num-format").as_string(defaultFormat);
        numbering.startValue = configuration.attribute("text:start-value").as_int();
        numbering.restart = configuration.attribute("text:start-numbering-at").as_string("document");
        numbering.atDocumentEnd = !std::strcmp(configuration.attribute("text:footnotes-position").value(), "document");
        numbering.prefix = configuration.attribute("style:num-prefix").value();
        numbering.suffix = configuration.attribute("style:num-suffix").value();
    }
    return numbering;
}

}  // namespace

TNoteNumberings ReadNoteNumberings(const TFlatOdf& odf) {
    return {Read(odf, "footnote", "1"), Read(odf, "endnote", "i")};
}
