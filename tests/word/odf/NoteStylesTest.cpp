// The styles of a document's note numbers named where its notes
// configuration leaves them to the engine, so that they go with it.
#include "Fodt.h"

#include "odf/NoteStyles.h"

#include <gtest/gtest.h>

namespace {

const std::string NoteStyles = R"(<style:style style:name="Footnote_20_Symbol" style:family="text"/>)"
                               R"(<style:style style:name="Footnote_20_anchor" style:family="text"/>)"
                               R"(<style:style style:name="Endnote_20_Symbol" style:family="text"/>)";

// Each class's own styles, where the document has them and names none of
// its own; a name it gives stays.
TEST(NoteStylesTest, TheEngineStylesAreNamedWhereNoneIs) {
    const auto odf = ReadFodt({.styles = NoteStyles +
                                         R"(<style:style style:name="Raised" style:family="text"/>)"
                                         R"(<text:notes-configuration text:note-class="footnote" text:citation-style-name="Raised"/>)"
                                         R"(<text:notes-configuration text:note-class="endnote"/>)"});
    NameNoteStyles(*odf);
    const auto named = [&](const char* noteClass, const char* attribute) {
        return Selected(*odf, ("//text:notes-configuration[@text:note-class='" + std::string(noteClass) + "']/@" + attribute).c_str());
    };
    EXPECT_EQ(named("footnote", "text:citation-style-name"), "Raised");
    EXPECT_EQ(named("footnote", "text:citation-body-style-name"), "Footnote_20_anchor");
    EXPECT_EQ(named("endnote", "text:citation-style-name"), "Endnote_20_Symbol");
    EXPECT_EQ(named("endnote", "text:citation-body-style-name"), "") << "the document has no such style";
}

}  // namespace
