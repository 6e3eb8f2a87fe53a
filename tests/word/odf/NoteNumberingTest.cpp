// How a source numbers each class of notes it has, read from its notes
// configuration, with the engine's defaults where it says nothing.
#include "Fodt.h"

#include "odf/NoteNumbering.h"

#include <gtest/gtest.h>

namespace {

const std::string Footnote = R"(<text:p>A<text:note text:id="f" text:note-class="footnote"><text:note-citation>1</text:note-citation>)"
                             "<text:note-body><text:p>Foot</text:p></text:note-body></text:note></text:p>";
const std::string Endnote = R"(<text:p>B<text:note text:id="e" text:note-class="endnote"><text:note-citation>i</text:note-citation>)"
                            "<text:note-body><text:p>End</text:p></text:note-body></text:note></text:p>";

TEST(NoteNumberingTest, ReadForEachClassTheSourceHas) {
    const std::string configured =
        R"(<text:notes-configuration text:note-class="footnote" style:num-format="a" text:start-value="2" )"
        R"x(text:start-numbering-at="page" text:footnotes-position="document" style:num-prefix="(" style:num-suffix=")"/>)x"
        R"(<text:notes-configuration text:note-class="endnote" style:num-format="I" text:start-value="4"/>)";
    const TNoteNumbering arabic{.format = "1"}, roman{.format = "i"};
    const TNoteNumbering letters{.format = "a", .startValue = 2, .restart = "page", .atDocumentEnd = true, .prefix = "(", .suffix = ")"};
    const TNoteNumbering capitals{.format = "I", .startValue = 4};
    const struct {
        const char* name;
        std::string styles, text;
        std::optional<TNoteNumbering> footnotes, endnotes;
    } cases[] = {
        {"no notes, a configuration", configured, "<text:p>Plain</text:p>", std::nullopt, std::nullopt},
        {"the engine's defaults", "", Footnote + Endnote, arabic, roman},
        {"footnotes alone, configured", configured, Footnote, letters, std::nullopt},
        {"both, configured", configured, Footnote + Endnote, letters, capitals},
    };
    for (const auto& c : cases) {
        const TNoteNumberings read = ReadNoteNumberings(*ReadFodt({.styles = c.styles, .text = c.text}));
        EXPECT_EQ(read.footnotes, c.footnotes) << c.name;
        EXPECT_EQ(read.endnotes, c.endnotes) << c.name;
    }
}

}  // namespace
