#include "odf/NoteNumbering.h"

#include <cstring>
#include <set>
#include <string>

namespace {

// Where a class has no configuration, or its configuration no format, the
// engine numbers footnotes 1, 2, 3 and endnotes i, ii, iii.
TNoteNumbering Read(const TFlatOdf& odf, const char* noteClass, const char* defaultFormat) {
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
    std::set<std::string> classes;
    for (const pugi::xpath_node& note : odf.text.select_nodes(".//text:note"))
        classes.insert(note.node().attribute("text:note-class").value());
    TNoteNumberings numberings;
    if (classes.count("footnote")) numberings.footnotes = Read(odf, "footnote", "1");
    if (classes.count("endnote")) numberings.endnotes = Read(odf, "endnote", "i");
    return numberings;
}
