// A numbered outline becomes a list of the document's own, its headings
// the items; headings numbered otherwise, or not at all, stay as they are.
#include "Fodt.h"

#include "odf/OutlineLists.h"

#include <gtest/gtest.h>

namespace {

std::string Outline(const char* format) {
    return std::string(R"(<text:outline-style style:name="Outline">)") +
           R"(<text:outline-level-style text:level="1" style:num-format=")" + format + R"("/>)" +
           R"(<text:outline-level-style text:level="2" style:num-format=")" + format + R"(" text:display-levels="2"/>)" +
           "</text:outline-style>";
}

const std::string Styles = R"(<style:style style:name="Heading_20_1" style:family="paragraph" style:default-outline-level="1"/>
<style:style style:name="Heading_20_2" style:family="paragraph" style:default-outline-level="2"/>
<style:style style:name="Listed" style:family="paragraph" style:parent-style-name="Heading_20_1" style:list-style-name="L1"/>
<text:list-style style:name="L1"><text:list-level-style-number text:level="1" style:num-format="a"/></text:list-style>)";

const char* const Headings = R"(<text:h text:style-name="Heading_20_1" text:outline-level="1">One</text:h>
<text:p>Text</text:p><text:h text:style-name="Heading_20_2" text:outline-level="2">One.one</text:h>
<table:table><table:table-row><table:table-cell><text:h text:style-name="Heading_20_1" text:outline-level="1">Two</text:h></table:table-cell></table:table-row></table:table>)";

// The list that holds the heading of that text, and how deep in it.
std::pair<pugi::xml_node, int> ListOf(const TFlatOdf& odf, const char* text) {
    pugi::xml_node node = odf.text.select_node(("//text:h[.='" + std::string(text) + "']").c_str()).node();
    int depth = 0;
    pugi::xml_node list;
    for (; node; node = node.parent())
        if (std::string(node.name()) == "text:list") {
            list = node;
            ++depth;
        }
    return {list, depth};
}

TEST(OutlineAsListTest, HeadingsBecomeItemsOfOneListAtTheirLevels) {
    const auto odf = ReadFodt({.styles = Outline("1") + Styles, .text = Headings});
    OutlineAsList(*odf);
    EXPECT_EQ(Count(odf->styles, "text:outline-style"), 0u) << Xml(odf->styles);
    EXPECT_EQ(Count(odf->styles, "text:list-style[@style:name='Heading Numbers']/text:list-level-style-number[@style:num-format='1']"), 2u)
        << Xml(odf->styles);
    EXPECT_EQ(Selected(*odf, "//style:style[@style:name='Heading_20_2']/@style:list-style-name"), "Heading Numbers");
    EXPECT_EQ(Selected(*odf, "//style:style[@style:name='Listed']/@style:list-style-name"), "L1");
    const struct {
        const char* heading;
        int depth;
        const char* continues;
    } expected[] = {{"One", 1, ""}, {"One.one", 2, "true"}, {"Two", 1, "true"}};
    for (const auto& e : expected) {
        const auto [list, depth] = ListOf(*odf, e.heading);
        EXPECT_EQ(depth, e.depth) << e.heading << "\n" << Xml(odf->text);
        EXPECT_STREQ(list.attribute("text:style-name").value(), "Heading Numbers") << e.heading;
        EXPECT_STREQ(list.attribute("text:continue-numbering").value(), e.continues) << e.heading;
    }
}

TEST(OutlineAsListTest, LeavesHeadingsNumberedOtherwise) {
    const struct {
        const char* what;
        std::string styles;
        const char* text;
        int depth;  // of the heading "H" in lists after the pass
    } cases[] = {
        {"an outline without numbers", Outline("") + Styles, R"(<text:h text:style-name="Heading_20_1">H</text:h>)", 0},
        {"a heading in a list of its own", Outline("1") + Styles,
         R"(<text:list text:style-name="L1"><text:list-item><text:h text:style-name="Heading_20_1">H</text:h></text:list-item></text:list>)", 1},
        {"a heading whose style names a list", Outline("1") + Styles, R"(<text:h text:style-name="Listed">H</text:h>)", 0},
        {"an unnumbered heading", Outline("1") + Styles,
         R"(<text:h text:style-name="Heading_20_1" text:is-list-header="true">H</text:h>)", 0},
    };
    for (const auto& c : cases) {
        const auto odf = ReadFodt({.styles = c.styles, .text = c.text});
        OutlineAsList(*odf);
        EXPECT_EQ(ListOf(*odf, "H").second, c.depth) << c.what << "\n" << Xml(odf->text);
    }
}

// A heading at a level of the outline's list other than its outline level
// goes in at that level, which its automatic style states; the statement
// goes, numbered outline or not.
TEST(OutlineAsListTest, HeadingsAtTheListLevelTheirStylesState) {
    const std::string automatic = std::string(R"(<style:style style:name="P1" style:family="paragraph" )") +
                                  R"(style:parent-style-name="Heading_20_2"><style:paragraph-properties )" +
                                  OutlineListLevelAttribute + R"(="3"/></style:style>)";
    const std::string namespaces = std::string("xmlns:qb=\"") + OutlineListLevelNamespace + "\"";
    const std::string text = std::string(Headings) + R"(<text:h text:style-name="P1" text:outline-level="2">Two.one.one</text:h>)";
    for (const char* format : {"1", ""}) {
        const auto odf = ReadFodt({.styles = Outline(format) + Styles, .automatic = automatic, .text = text, .namespaces = namespaces});
        OutlineAsList(*odf);
        EXPECT_EQ(ListOf(*odf, "Two.one.one").second, *format ? 3 : 0) << Xml(odf->text);
        EXPECT_EQ(Count(odf->automatic, "//@qb:list-level"), 0u) << Xml(odf->automatic);
    }
}

TEST(OutlineAsListTest, TakesAListNameTheDocumentHasNot) {
    const auto odf = ReadFodt({.styles = Outline("1") + R"(<text:list-style style:name="Heading Numbers"/>)",
                               .text = R"(<text:h text:outline-level="1">H</text:h>)"});
    OutlineAsList(*odf);
    EXPECT_STREQ(ListOf(*odf, "H").first.attribute("text:style-name").value(), "Heading Numbers 2") << Xml(odf->root);
    EXPECT_EQ(Count(odf->styles, "text:list-style[@style:name='Heading Numbers 2']/text:list-level-style-number"), 2u);
}

}  // namespace
