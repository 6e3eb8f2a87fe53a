#include "odf/NoteStyles.h"

#include "odf/StyleReferences.h"

#include <cstring>

namespace {

// The engine's own styles of a note class's numbers: before the notes'
// text, and in the text.
struct TNoteStyles {
    const char *noteClass, *numbers, *marks;
};
constexpr TNoteStyles Engine[] = {{"footnote", "Footnote_20_Symbol", "Footnote_20_anchor"},
                                  {"endnote", "Endnote_20_Symbol", "Endnote_20_anchor"}};

void Name(pugi::xml_node configuration, const char* attribute, const char* style, const TStyleIndex& index) {
    if (!configuration.attribute(attribute) && index.Named(TFamily::Text, style))
        configuration.append_attribute(attribute) = style;
}

}  // namespace

void NameNoteStyles(TFlatOdf& odf) {
    const TStyleIndex index(odf.styles, odf.automatic, odf.masters);
    for (pugi::xml_node configuration : odf.styles.children("text:notes-configuration"))
        for (const TNoteStyles& engine : Engine)
            if (!std::strcmp(configuration.attribute("text:note-class").value(), engine.noteClass)) {
                Name(configuration, "text:citation-style-name", engine.numbers, index);
                Name(configuration, "text:citation-body-style-name", engine.marks, index);
            }
}
