// A later document whose paragraphs are apart by another rule than the
// target's: each paragraph after another gets the spacing above (in a
// table's cell, the one before it the spacing below) that gives, under the
// target's rule, the space it had under its own.
#include "Fodt.h"

#include "odf/ParagraphSpacing.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Spaced: 0.4 cm above, 0.6 cm below; Tall: 1 cm above.
const std::string Styles = R"(<style:default-style style:family="paragraph"><style:paragraph-properties fo:margin-bottom="0.2cm"/></style:default-style>
<style:style style:name="Spaced" style:family="paragraph"><style:paragraph-properties fo:margin-top="0.4cm" fo:margin-bottom="0.6cm"/></style:style>
<style:style style:name="Tall" style:family="paragraph" style:parent-style-name="Spaced"><style:paragraph-properties fo:margin-top="1cm"/></style:style>
<style:style style:name="Tight" style:family="paragraph" style:parent-style-name="Spaced"><style:paragraph-properties style:contextual-spacing="true"/></style:style>)";
const std::string Automatic = R"(<style:style style:name="P1" style:family="paragraph" style:parent-style-name="Tall"><style:text-properties fo:font-weight="bold"/></style:style>
<style:style style:name="Broken" style:family="paragraph" style:parent-style-name="Tall"><style:paragraph-properties fo:break-before="page"/></style:style>)";

// A spacing (side: fo:margin-top or fo:margin-bottom) of the paragraph of
// the text given, in centimetres, as its style or the one that style
// inherits from sets it.
std::optional<double> Spacing(const TFlatOdf& odf, const std::string& text, const std::string& side) {
    const std::string style = Selected(odf, ("//office:text//text:p[.='" + text + "']/@text:style-name").c_str());
    const std::string at = "//style:style[@style:name='" + style + "']";
    const std::string own = Selected(odf, (at + "/style:paragraph-properties/@" + side).c_str());
    if (!own.empty()) return Centimetres(own.c_str());
    const std::string parent = Selected(odf, (at + "/@style:parent-style-name").c_str());
    return Centimetres(
        Selected(odf, ("//style:style[@style:name='" + parent + "']/style:paragraph-properties/@" + side).c_str()).c_str());
}

std::optional<double> SecondTop(const TFlatOdf& odf) { return Spacing(odf, "b", "fo:margin-top"); }

TEST(KeepParagraphSpacingTest, SecondParagraphKeepsItsSpace) {
    const struct {
        const char* text;
        bool ownAdds, targetAdds;
        double expected;
    } cases[] = {
        // Apart by the larger, 1 cm, in a target that adds the two: 0.4 cm above.
        {R"(<text:p text:style-name="Spaced">a</text:p><text:p text:style-name="Tall">b</text:p>)", false, true, 0.4},
        // Apart by both, 1.6 cm, in a target that takes the larger.
        {R"(<text:p text:style-name="Spaced">a</text:p><text:p text:style-name="Tall">b</text:p>)", true, false, 1.6},
        // A larger spacing below than above leaves none above.
        {R"(<text:p text:style-name="Spaced">a</text:p><text:p text:style-name="Spaced">b</text:p>)", false, true, 0},
        // Through an automatic style, whose look the copy keeps, and the defaults.
        {R"(<text:p>a</text:p><text:p text:style-name="P1">b</text:p>)", false, true, 0.8},
        // After a paragraph respaced, whose spacing below still counts: 0.6 cm of Spaced's.
        {R"(<text:p text:style-name="Spaced">x</text:p><text:p text:style-name="Tall">a</text:p><text:p>b</text:p>)", true, false, 0.6},
        // The same rule: nothing changes.
        {R"(<text:p text:style-name="Spaced">a</text:p><text:p text:style-name="Tall">b</text:p>)", true, true, 1},
        // A paragraph that starts a page keeps its own.
        {R"(<text:p text:style-name="Spaced">a</text:p><text:p text:style-name="Broken">b</text:p>)", false, true, 1},
        // Paragraphs of one style that drop their spacing between them.
        {R"(<text:p text:style-name="Tight">a</text:p><text:p text:style-name="Tight">b</text:p>)", false, true, 0.4},
        // A list goes on with the flow; a table ends it.
        {R"(<text:p text:style-name="Spaced">a</text:p><text:list><text:list-item><text:p text:style-name="Tall">b</text:p></text:list-item></text:list>)",
         false, true, 0.4},
        {R"(<text:p text:style-name="Spaced">a</text:p><table:table><table:table-row><table:table-cell><text:p>c</text:p></table:table-cell></table:table-row></table:table><text:p text:style-name="Tall">b</text:p>)",
         false, true, 1},
    };
    for (const auto& c : cases) {
        const auto odf = ReadFodt({.styles = Styles, .automatic = Automatic, .text = c.text});
        KeepParagraphSpacing(*odf, c.ownAdds, c.targetAdds);
        const auto top = SecondTop(*odf);
        ASSERT_TRUE(top) << c.text << "\n" << Xml(odf->root);
        EXPECT_NEAR(*top, c.expected, 1e-3) << c.text << "\n" << Xml(odf->root);
    }
}

// A paragraph that goes on in a cell's part on the next page keeps its
// spacing above there: in a cell, the one before gets the spacing below
// that gives the space the two had, and the second keeps its own.
TEST(KeepParagraphSpacingTest, InACellTheOneBeforeIsRespaced) {
    const struct {
        bool ownAdds, targetAdds;
        double expected;
    } cases[] = {{false, true, 0}, {true, false, 1.6}};
    for (const auto& c : cases) {
        const auto odf = ReadFodt({.styles = Styles, .automatic = Automatic,
                                   .text = R"(<table:table><table:table-row><table:table-cell><text:p text:style-name="Spaced">a</text:p>)"
                                           R"(<text:p text:style-name="Tall">b</text:p></table:table-cell></table:table-row></table:table>)"});
        KeepParagraphSpacing(*odf, c.ownAdds, c.targetAdds);
        const auto below = Spacing(*odf, "a", "fo:margin-bottom"), above = SecondTop(*odf);
        ASSERT_TRUE(below && above) << Xml(odf->root);
        EXPECT_NEAR(*below, c.expected, 1e-3) << Xml(odf->root);
        EXPECT_NEAR(*above, 1, 1e-3) << Xml(odf->root);
        EXPECT_NEAR(*Spacing(*odf, "a", "fo:margin-top"), 0.4, 1e-3) << Xml(odf->root);
    }
}

// The engine sets the spacing above and below as one: a respaced paragraph
// states the spacing below it inherits, or it would have none.
TEST(KeepParagraphSpacingTest, RespacedStyleStatesTheSpacingBelow) {
    const auto odf = ReadFodt({.styles = Styles, .automatic = Automatic,
                               .text = R"(<text:p text:style-name="Spaced">a</text:p><text:p text:style-name="Tall">b</text:p>)"});
    KeepParagraphSpacing(*odf, true, false);
    const std::string style = Selected(*odf, "//office:text//text:p[.='b']/@text:style-name");
    ASSERT_NE(style, "Tall") << Xml(odf->root);
    const auto bottom = Centimetres(
        Selected(*odf, ("//style:style[@style:name='" + style + "']/style:paragraph-properties/@fo:margin-bottom").c_str()).c_str());
    ASSERT_TRUE(bottom) << Xml(odf->automatic);
    EXPECT_NEAR(*bottom, 0.6, 1e-3) << Xml(odf->automatic);
}

}  // namespace
