// How a source numbers its lines, read off its flat copy, and a source
// that does not left out of the target's numbers.
#include "Fodt.h"

#include "odf/LineNumbering.h"

#include <gtest/gtest.h>

namespace {

TEST(LineNumberingTest, ReadWhereTheSourceNumbersItsLines) {
    const auto read = [](const std::string& configuration) { return ReadLineNumbering(*ReadFodt({.styles = configuration})); };
    EXPECT_FALSE(read(""));
    EXPECT_FALSE(read(R"(<text:linenumbering-configuration text:number-lines="false" text:increment="5"/>)"));
    EXPECT_EQ(read(R"(<text:linenumbering-configuration text:increment="1"/>)"), TLineNumbering{})
        << "on unless it says otherwise, with the format's defaults";
    const auto numbering = read(
        R"(<text:linenumbering-configuration text:number-lines="true" text:increment="5" text:offset="0.5in" )"
        R"(style:num-format="i" text:number-position="right" text:count-empty-lines="false" text:count-in-text-boxes="true" )"
        R"(text:restart-on-page="true"><text:linenumbering-separator text:increment="3">-</text:linenumbering-separator>)"
        "</text:linenumbering-configuration>");
    ASSERT_TRUE(numbering);
    EXPECT_EQ(*numbering, (TLineNumbering{5, 1.27, "i", "right", false, true, true, "-", 3}));
}

// Every paragraph of the text, in a table, list or heading alike, is left
// out through an automatic style; the named styles stay as they were, and
// an automatic style that numbered its lines no longer does.
TEST(LineNumberingTest, EveryParagraphOfTheTextIsLeftOut) {
    const auto odf = ReadFodt(
        {.styles = R"(<style:style style:name="Body" style:family="paragraph"/>)",
         .automatic = R"(<style:style style:name="P1" style:family="paragraph" style:parent-style-name="Body">)"
                      R"(<style:paragraph-properties text:number-lines="true"/></style:style>)"
                      R"(<style:style style:name="P2" style:family="paragraph"/>)",
         .text = R"(<text:p text:style-name="P1">automatic</text:p><text:p text:style-name="Body">named</text:p><text:p>none</text:p>)"
                 R"(<text:h text:style-name="P2">heading</text:h><text:list><text:list-item><text:p text:style-name="Body">item</text:p></text:list-item></text:list>)"
                 R"(<table:table><table:table-row><table:table-cell><text:p>cell</text:p></table:table-cell></table:table-row></table:table>)"});
    const std::string named = Xml(odf->styles);
    LeaveOutOfLineNumbers(*odf);
    EXPECT_EQ(Xml(odf->styles), named);
    for (const pugi::xpath_node& found : odf->text.select_nodes(".//text:p | .//text:h")) {
        const pugi::xml_node paragraph = found.node();
        const std::string style = paragraph.attribute("text:style-name").value();
        const std::string counts = "style:style[@style:family='paragraph'][@style:name='" + style +
                                   "']/style:paragraph-properties/@text:number-lines";
        EXPECT_EQ(Selected(odf->automatic, counts.c_str()), "false") << Xml(paragraph) << "\n" << Xml(odf->automatic);
    }
    EXPECT_EQ(Selected(*odf, "//text:p[.='named']/@text:style-name"), Selected(*odf, "//text:p[.='item']/@text:style-name"))
        << "one automatic style under a named style serves all its paragraphs";
    const std::string under = "style:style[@style:name='" + Selected(*odf, "//text:p[.='named']/@text:style-name") +
                              "']/@style:parent-style-name";
    EXPECT_EQ(Selected(odf->automatic, under.c_str()), "Body");
}

}  // namespace
