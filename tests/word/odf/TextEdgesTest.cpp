// How a document's text is made to start on a page of its own and to end
// in an empty paragraph, and what its edges are told to the target.
#include "Fodt.h"

#include "odf/TextEdges.h"

#include <gtest/gtest.h>

namespace {

const char* const Styles = R"(<style:style style:name="Standard" style:family="paragraph"/>
<style:style style:name="Chapter" style:family="paragraph" style:parent-style-name="Standard" style:master-page-name="Other">
<style:paragraph-properties style:page-number="3"/></style:style>
<style:style style:name="Counted" style:family="paragraph"><style:paragraph-properties style:page-number="auto"/></style:style>
<style:style style:name="FromZero" style:family="paragraph"><style:paragraph-properties style:page-number="0"/></style:style>)";

const char* const Automatic = R"(<style:style style:name="P1" style:family="paragraph" style:parent-style-name="Standard">
<style:paragraph-properties fo:margin-top="1cm"/></style:style>
<style:style style:name="P2" style:family="paragraph" style:parent-style-name="Chapter"/>
<style:style style:name="QbFirst" style:family="paragraph"/>
<style:style style:name="Tb1" style:family="table"><style:table-properties style:width="10cm"/></style:style>)";

struct TEdgesCase {
    const char* what;
    const char* text;
    const char* block;       // xpath of the paragraph or table that starts the page
    const char* parent;      // its new style's parent; "" for none
    const char* pageNumber;  // the page number its new style sets; "" for none
    bool enclosedStart;
    TTextEnd end;
    bool joinTaken = false;  // an empty paragraph of its own in front of the list
};

void PrintTo(const TEdgesCase& c, std::ostream* out) { *out << c.what; }

class StartOnOwnPageTest : public testing::TestWithParam<TEdgesCase> {};

// The page starts on the master given, numbered 1 unless the style numbers
// it; the block's own formatting stays, and so does the style it had,
// which other paragraphs may use.
TEST_P(StartOnOwnPageTest, StartsThePageOnTheMaster) {
    const TEdgesCase& c = GetParam();
    const auto odf = ReadFodt({.styles = Styles, .automatic = Automatic, .text = c.text});
    std::vector<std::string> before;
    for (pugi::xml_node style : odf->automatic.children()) before.push_back(Xml(style));
    const TTextEdges edges = StartOnOwnPage(*odf, "Master");
    EXPECT_EQ(edges.enclosedStart, c.enclosedStart) << c.what;
    EXPECT_EQ(edges.end, c.end) << c.what;
    EXPECT_EQ(edges.joinTaken, c.joinTaken) << c.what;
    EXPECT_EQ(Count(odf->text, "text:p[not(node())][not(@*)][following-sibling::*[1][self::text:list]]"), c.joinTaken ? 1u : 0u)
        << c.what << "\n" << Xml(odf->text);
    const pugi::xml_node block = odf->root.select_node(c.block).node();
    ASSERT_TRUE(block) << c.what << ": no " << c.block << " in\n" << Xml(odf->text);
    const bool table = std::string(block.name()) == "table:table";
    const std::string own = block.attribute(table ? "table:style-name" : "text:style-name").value();
    // Style names are a family's: one of its own for the block.
    const std::string ofName = "style:style[@style:family='" + std::string(table ? "table" : "paragraph") +
                               "'][@style:name='" + own + "']";
    ASSERT_EQ(Count(odf->automatic, ofName.c_str()), 1u) << c.what << ": " << own << "\n" << Xml(odf->automatic);
    const pugi::xml_node style = odf->automatic.select_node(ofName.c_str()).node();
    EXPECT_STREQ(style.attribute("style:master-page-name").value(), "Master") << c.what;
    EXPECT_STREQ(style.attribute("style:parent-style-name").value(), c.parent) << c.what;
    EXPECT_EQ(Selected(style, ".//@style:page-number"), c.pageNumber) << c.what << "\n" << Xml(style);
    const std::string after = Xml(odf->automatic);
    for (const std::string& kept : before)
        EXPECT_NE(after.find(kept), std::string::npos) << c.what << ": changed or gone: " << kept << "\n" << after;
}

INSTANTIATE_TEST_SUITE_P(Cases, StartOnOwnPageTest, testing::Values(
    TEdgesCase{"a paragraph of a named style", R"(<text:p text:style-name="Standard">a</text:p>)",
               "//office:text/text:p", "Standard", "1", false, TTextEnd::Paragraph},
    TEdgesCase{"a paragraph of an automatic style", R"(<text:p text:style-name="P1">a</text:p><text:p text:style-name="P1">b</text:p>)",
               "//office:text/text:p[1]", "Standard", "1", false, TTextEnd::Paragraph},
    TEdgesCase{"a paragraph of no style", R"(<text:h>a</text:h>)", "//office:text/text:h", "", "1", false, TTextEnd::Paragraph},
    TEdgesCase{"a paragraph whose style numbers the page", R"(<text:p text:style-name="P2">a</text:p>)",
               "//office:text/text:p", "Chapter", "", false, TTextEnd::Paragraph},
    TEdgesCase{"a paragraph whose style leaves the number to count on", R"(<text:p text:style-name="Counted">a</text:p>)",
               "//office:text/text:p", "Counted", "1", false, TTextEnd::Paragraph},
    TEdgesCase{"a paragraph whose style numbers the page from 0", R"(<text:p text:style-name="FromZero">a</text:p>)",
               "//office:text/text:p", "FromZero", "", false, TTextEnd::Paragraph},
    TEdgesCase{"a list's first paragraph",
               R"(<text:list><text:list-item><text:p text:style-name="Standard">a</text:p></text:list-item></text:list><text:p>b</text:p>)",
               "//text:list-item/text:p", "Standard", "1", false, TTextEnd::Paragraph, true},
    TEdgesCase{"a section's first paragraph in a list",
               R"(<text:section text:name="S"><text:list><text:list-item><text:p text:style-name="Standard">a</text:p></text:list-item></text:list></text:section>)",
               "//text:list-item/text:p", "Standard", "1", true, TTextEnd::Section},
    TEdgesCase{"a section's first paragraph, the text ending in the section",
               R"(<text:section text:name="S"><text:p text:style-name="Standard">a</text:p></text:section>)",
               "//text:section/text:p", "Standard", "1", true, TTextEnd::Section},
    TEdgesCase{"an index's first paragraph",
               R"(<text:table-of-content text:name="T"><text:index-body><text:p text:style-name="Standard">a</text:p></text:index-body></text:table-of-content><text:p>b</text:p>)",
               "//text:index-body/text:p", "Standard", "1", true, TTextEnd::Paragraph},
    TEdgesCase{"a table, the text ending in it",
               R"(<table:table table:style-name="Tb1"><table:table-row><table:table-cell><text:p text:style-name="Standard">a</text:p></table:table-cell></table:table-row></table:table>)",
               "//table:table", "", "1", true, TTextEnd::Table},
    TEdgesCase{"a section's table, the text ending in it",
               R"(<text:section text:name="S"><text:p>a</text:p><table:table table:style-name="Tb1"><table:table-row><table:table-cell><text:p>b</text:p></table:table-cell></table:table-row></table:table></text:section>)",
               "//text:section/text:p", "", "1", true, TTextEnd::Table},
    TEdgesCase{"a table's first paragraph, which the Word export reads the break from",
               R"(<table:table table:style-name="Tb1"><table:table-row><table:table-cell><text:p text:style-name="Standard">a</text:p></table:table-cell></table:table-row></table:table><text:p>b</text:p>)",
               "//table:table-cell/text:p", "Standard", "1", true, TTextEnd::Paragraph},
    TEdgesCase{"no paragraph nor table: one before the content",
               R"(<text:sequence-decls><text:sequence-decl text:name="Table"/></text:sequence-decls><text:section text:name="S"/>)",
               "//office:text/*[2][self::text:p]", "", "1", false, TTextEnd::Section},
    TEdgesCase{"no content at all: one after the declarations",
               R"(<text:sequence-decls><text:sequence-decl text:name="Table"/></text:sequence-decls>)",
               "//office:text/*[2][self::text:p]", "", "1", false, TTextEnd::Paragraph}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// The block's new style is a copy of its automatic style: what that sets
// stays with it.
TEST(StartOnOwnPageCopyTest, AutomaticStyleIsCopied) {
    const struct {
        const char *text, *style, *set;
    } cases[] = {
        {R"(<text:p text:style-name="P1">a</text:p>)", "//office:text/text:p/@text:style-name", "@fo:margin-top"},
        {R"(<table:table table:style-name="Tb1"><table:table-row><table:table-cell/></table:table-row></table:table>)",
         "//table:table/@table:style-name", "@style:width"},
    };
    for (const auto& c : cases) {
        const auto odf = ReadFodt({.styles = Styles, .automatic = Automatic, .text = c.text});
        StartOnOwnPage(*odf, "Master");
        const std::string own = Selected(*odf, c.style);
        const std::string set = "style:style[@style:master-page-name='Master'][@style:name='" + own + "']/*/" + c.set;
        EXPECT_NE(Selected(odf->automatic, set.c_str()), "") << c.text << "\n" << Xml(odf->automatic);
    }
}

// The master page the text starts with, through automatic and named
// styles and their parents.
TEST(FirstPageStyleTest, FollowsTheStyleChain) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {R"(<text:p text:style-name="P2">a</text:p>)", "Other"},
        {R"(<text:list><text:list-item><text:p text:style-name="Chapter">a</text:p></text:list-item></text:list>)", "Other"},
        {R"(<text:p text:style-name="P1">a</text:p><text:p text:style-name="P2">b</text:p>)", "Standard"},
        {R"(<text:sequence-decls/>)", "Standard"},
    };
    for (const auto& c : cases) {
        const auto odf = ReadFodt({.styles = Styles, .automatic = Automatic, .text = c.text});
        EXPECT_EQ(FirstPageStyle(*odf), c.expected) << c.text;
    }
}

// The paragraph added at the end is the one the target recognises as left
// for the next document; a paragraph of the document's own is not.
TEST(ClosingParagraphTest, RecognisedAsAddedOnly) {
    const auto odf = ReadFodt({.text = R"(<text:p/><text:p text:style-name="Standard"/><text:p> </text:p>)"});
    AddClosingParagraph(*odf);
    std::vector<bool> closing;
    for (pugi::xml_node p : odf->text.children("text:p")) closing.push_back(IsClosingParagraph(p));
    EXPECT_EQ(closing, (std::vector<bool>{true, false, false, true}));
    EXPECT_FALSE(odf->text.last_child().next_sibling());
}

}  // namespace
