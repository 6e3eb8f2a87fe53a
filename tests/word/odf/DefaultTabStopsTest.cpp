// Where a later document's bare tabs fall once its default tab distance is
// the target's: its own grid goes with its paragraph styles as tab stops.
#include "Fodt.h"

#include "odf/DefaultTabStops.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

std::string DefaultParagraph(const char* distance) {
    return std::string(R"(<style:default-style style:family="paragraph"><style:paragraph-properties style:tab-stop-distance=")") +
           distance + R"("/></style:default-style>)";
}

TEST(DefaultTabDistanceTest, ReadsTheParagraphDefault) {
    const struct {
        std::string styles;
        double expected;
    } cases[] = {
        {DefaultParagraph("2cm"), 2},
        {DefaultParagraph("10mm"), 1},
        {DefaultParagraph("1in"), 2.54},
        {DefaultParagraph("36pt"), 1.27},
        {DefaultParagraph("1pc"), 2.54 / 6},
        // The engine's own where the document names none it knows.
        {DefaultParagraph("1em"), 1.25},
        {R"(<style:default-style style:family="graphic"><style:paragraph-properties style:tab-stop-distance="3cm"/></style:default-style>)", 1.25},
        {"", 1.25},
    };
    for (const auto& c : cases) {
        const auto odf = ReadFodt({.styles = c.styles});
        EXPECT_NEAR(DefaultTabDistance(*odf), c.expected, 1e-9) << c.styles;
    }
}

// The positions, in centimetres, of the tab stops of the style of that name.
std::vector<double> StopsOf(const TFlatOdf& odf, const char* style) {
    std::vector<double> stops;
    const std::string xpath = std::string("//style:style[@style:name='") + style + "']//style:tab-stop/@style:position";
    for (const pugi::xpath_node& position : odf.root.select_nodes(xpath.c_str()))
        stops.push_back(std::strtod(position.attribute().value(), nullptr));
    return stops;
}

const TFodtParts Later = {
    .styles = DefaultParagraph("2.5cm") + R"(<style:style style:name="Standard" style:family="paragraph"/>
<style:style style:name="Heading" style:family="paragraph" style:parent-style-name="Standard"/>
<style:style style:name="Indented" style:family="paragraph" style:parent-style-name="Standard">
<style:paragraph-properties><style:tab-stops><style:tab-stop style:position="1.2in"/></style:tab-stops></style:paragraph-properties></style:style>
<style:style style:name="Emphasis" style:family="text"/>)",
    .automatic = R"(<style:style style:name="P1" style:family="paragraph" style:parent-style-name="Standard"/>
<style:page-layout style:name="pm1"><style:page-layout-properties fo:page-width="25cm"/></style:page-layout>)"};

// The first document's distance is the target's; one of the same distance
// keeps its styles as they are.
TEST(KeepDefaultTabStopsTest, TheTargetsDistanceChangesNothing) {
    std::optional<double> target;
    const auto first = ReadFodt(Later);
    const std::string before = Xml(first->root);
    KeepDefaultTabStops(*first, target, false, false);
    ASSERT_TRUE(target.has_value());
    EXPECT_NEAR(*target, 2.5, 1e-9);
    EXPECT_EQ(Xml(first->root), before);
    const auto same = ReadFodt({.styles = DefaultParagraph("25mm") + R"(<style:style style:name="Standard" style:family="paragraph"/>)"});
    const std::string sameBefore = Xml(same->root);
    KeepDefaultTabStops(*same, target, false, false);
    EXPECT_EQ(Xml(same->root), sameBefore);
}

// Under another distance, the root styles and those with stops of their own
// get the document's grid after their last stop, across the page's text;
// styles that inherit their stops are left to inherit them.
TEST(KeepDefaultTabStopsTest, AnotherDistanceBecomesStops) {
    std::optional<double> target = 1.25;
    const auto odf = ReadFodt(Later);
    KeepDefaultTabStops(*odf, target, false, false);
    EXPECT_NEAR(*target, 1.25, 1e-9);
    // 2.5 cm in whole twips, as the engine reads it, short of the 25 cm page.
    std::vector<double> grid;
    for (int stop = 1; stop <= 10; ++stop) grid.push_back(stop * 1417 * 2.54 / 1440);
    const auto near = [](const std::vector<double>& actual, const std::vector<double>& expected) {
        if (actual.size() != expected.size()) return false;
        for (size_t i = 0; i < actual.size(); ++i)
            if (std::abs(actual[i] - expected[i]) > 1e-3) return false;
        return true;
    };
    const auto print = [](const std::vector<double>& stops) {
        std::string text;
        for (double stop : stops) text += std::to_string(stop) + " ";
        return text;
    };
    EXPECT_TRUE(near(StopsOf(*odf, "Standard"), grid)) << print(StopsOf(*odf, "Standard"));
    std::vector<double> indented = {1.2};  // inches, as written
    indented.insert(indented.end(), grid.begin() + 1, grid.end());
    EXPECT_TRUE(near(StopsOf(*odf, "Indented"), indented)) << print(StopsOf(*odf, "Indented"));
    EXPECT_TRUE(StopsOf(*odf, "Heading").empty());
    EXPECT_TRUE(StopsOf(*odf, "P1").empty());
    EXPECT_TRUE(StopsOf(*odf, "Emphasis").empty());
}

// The grid stops short of the right margin of the narrowest page: a stop
// past it the engine takes over the margin, where a bare tab wraps. A stop
// at the margin is past it; a gutter narrows the text as a margin does.
TEST(KeepDefaultTabStopsTest, StopsShortOfTheRightMargin) {
    const auto page = [](const char* name, const char* properties) {
        return std::string(R"(<style:page-layout style:name=")") + name + R"("><style:page-layout-properties )" + properties +
               "/></style:page-layout>";
    };
    const struct {
        std::string pages;
        int stops;  // an inch apart
    } cases[] = {
        {page("pm1", R"(fo:page-width="21cm" fo:margin-left="2cm" fo:margin-right="2cm")"), 6},
        {page("pm1", R"(fo:page-width="29.7cm" fo:margin-left="2cm" fo:margin-right="2cm")") +
             page("pm2", R"(fo:page-width="21cm" fo:margin-left="2cm" fo:margin-right="2cm")"),
         6},
        {page("pm1", R"(fo:page-width="8.5in" fo:margin-left="1.25in" fo:margin-right="1.25in")"), 5},
        {page("pm1", R"(fo:page-width="21cm" fo:margin-left="1.5cm" fo:margin-right="1.5cm")"), 7},
        {page("pm1", R"(fo:page-width="21cm" fo:margin-left="1.5cm" fo:margin-right="1.5cm" loext:margin-gutter="1cm")"), 6},
        // Pages of no stated width aside; none at all, the engine's own.
        {page("pm1", R"(style:writing-mode="lr-tb")") + page("pm2", R"(fo:page-width="21cm")"), 8},
        {"", 6},
    };
    for (const auto& c : cases) {
        std::optional<double> target = 1.25;
        const auto odf = ReadFodt({.styles = DefaultParagraph("1in") + R"(<style:style style:name="Standard" style:family="paragraph"/>)",
                                   .automatic = c.pages});
        KeepDefaultTabStops(*odf, target, false, false);
        const std::vector<double> stops = StopsOf(*odf, "Standard");
        ASSERT_EQ(stops.size(), static_cast<size_t>(c.stops)) << c.pages;
        EXPECT_NEAR(stops.back(), c.stops * 2.54, 1e-3) << c.pages;
    }
}

// The engine reads a distance to whole twips and its bare tabs fall at
// multiples of that: 0.472in, as it writes 680 twips, is laid as 680 twips
// (1.19944 cm), the fourteenth stop 0.2 pt further than 14 times 0.472in.
TEST(KeepDefaultTabStopsTest, GridOfWholeTwips) {
    std::optional<double> target = 1.25;
    const auto odf = ReadFodt({.styles = DefaultParagraph("0.472in") + R"(<style:style style:name="Standard" style:family="paragraph"/>)",
                               .automatic = R"(<style:page-layout style:name="pm1"><style:page-layout-properties fo:page-width="21cm" )"
                                            R"(fo:margin-left="2cm" fo:margin-right="2cm"/></style:page-layout>)"});
    KeepDefaultTabStops(*odf, target, false, false);
    const std::vector<double> stops = StopsOf(*odf, "Standard");
    ASSERT_EQ(stops.size(), 14u);
    for (size_t stop = 0; stop < stops.size(); ++stop)
        EXPECT_NEAR(stops[stop], (stop + 1) * 680 * 2.54 / 1440, 1e-3) << "stop " << stop + 1;
}

// The stops of the style a paragraph names, as the first list item's first
// paragraph with that text has it.
std::vector<double> StopsOfParagraph(const TFlatOdf& odf, const char* text) {
    const std::string style = Selected(odf, (std::string("//text:p[.='") + text + "']/@text:style-name").c_str());
    return StopsOf(odf, style.c_str());
}

// A labelled paragraph's tab goes to its list's tab, after which its bare
// tabs go on: where the grid would have a stop before the list's tab, the
// paragraph gets a style whose stops start at the list's tab. A paragraph
// unlabelled (a list's header, an item's second paragraph, a label followed
// by a space) or whose own stops reach the list's tab keeps its style.
TEST(KeepDefaultTabStopsTest, LabelledParagraphsGoOnAfterTheListsTab) {
    const std::string level = R"(<style:list-level-properties text:list-level-position-and-space-mode="label-alignment">)"
                              R"(<style:list-level-label-alignment text:label-followed-by=")";
    const auto odf = ReadFodt(
        {.styles = DefaultParagraph("1.2cm") + R"(<style:style style:name="Standard" style:family="paragraph"/>)"
                   R"(<style:style style:name="Listed" style:family="paragraph" style:parent-style-name="Standard"/>)"
                   R"(<style:style style:name="Stopped" style:family="paragraph" style:parent-style-name="Standard">)"
                   R"(<style:paragraph-properties><style:tab-stops><style:tab-stop style:position="2.5cm"/></style:tab-stops>)"
                   R"(</style:paragraph-properties></style:style>)"
                   R"(<text:list-style style:name="L1"><text:list-level-style-number text:level="1">)" + level +
                   R"(listtab" text:list-tab-stop-position="1.27cm"/></style:list-level-properties></text:list-level-style-number>)"
                   R"(<text:list-level-style-number text:level="2">)" + level +
                   R"(listtab" text:list-tab-stop-position="3cm"/></style:list-level-properties></text:list-level-style-number>)"
                   "</text:list-style>"
                   R"(<text:list-style style:name="Spaced"><text:list-level-style-number text:level="1">)" + level +
                   R"(space"/></style:list-level-properties></text:list-level-style-number></text:list-style>)",
         .automatic = R"(<style:style style:name="P1" style:family="paragraph" style:parent-style-name="Listed"/>)",
         .text = R"(<text:list text:style-name="L1"><text:list-header><text:p text:style-name="P1">header</text:p></text:list-header>)"
                 R"(<text:list-item><text:p text:style-name="P1">one</text:p><text:p text:style-name="P1">more</text:p></text:list-item>)"
                 R"(<text:list-item><text:p text:style-name="P1">two</text:p>)"
                 R"(<text:list><text:list-item><text:p text:style-name="Stopped">inner</text:p></text:list-item></text:list></text:list-item>)"
                 R"(<text:list-item><text:p text:style-name="Listed">named</text:p></text:list-item></text:list>)"
                 R"(<text:list text:style-name="Spaced"><text:list-item><text:p text:style-name="P1">spaced</text:p></text:list-item></text:list>)"});
    std::optional<double> target = 1.27;
    KeepDefaultTabStops(*odf, target, false, false);
    const double grid = 680 * 2.54 / 1440;
    for (const char* labelled : {"one", "two", "named"}) {
        const std::vector<double> stops = StopsOfParagraph(*odf, labelled);
        ASSERT_GE(stops.size(), 3u) << labelled;
        EXPECT_NEAR(stops[0], 1.27, 1e-3) << labelled;
        EXPECT_NEAR(stops[1], 2 * grid, 1e-3) << labelled;
        EXPECT_NEAR(stops[2], 3 * grid, 1e-3) << labelled;
    }
    EXPECT_EQ(Selected(*odf, "//text:p[.='one']/@text:style-name"), Selected(*odf, "//text:p[.='two']/@text:style-name"));
    const std::string named = Selected(*odf, "//text:p[.='named']/@text:style-name");
    EXPECT_EQ(Selected(*odf, ("//style:style[@style:name='" + named + "']/@style:parent-style-name").c_str()), "Listed");
    for (const char* unlabelled : {"header", "more", "spaced"})
        EXPECT_EQ(Selected(*odf, (std::string("//text:p[.='") + unlabelled + "']/@text:style-name").c_str()), "P1") << unlabelled;
    EXPECT_EQ(Selected(*odf, "//text:p[.='inner']/@text:style-name"), "Stopped");
}

// A list's tab with no place of its own goes to the indent in a .docx
// (1.5 in here, past the grid's stop at 1.475 in), to the next stop in the
// target: the source's list paragraphs get a stop at their indent where it
// goes there, whether the grids differ or not.
TEST(KeepDefaultTabStopsTest, ListTabsAtTheIndentWhereTheSourceSendsThem) {
    const struct {
        const char* what;
        double target;
        bool indentsToo, stopped;
    } cases[] = {{"the same grid", 1.249, true, true}, {"another grid", 1.27, true, true}, {"the source does not", 1.249, false, false}};
    for (const auto& c : cases) {
        const auto odf = ReadFodt(
            {.styles = DefaultParagraph("1.249cm") + R"(<style:style style:name="Listed" style:family="paragraph"/>)"
                       R"(<text:list-style style:name="L1"><text:list-level-style-bullet text:level="1" text:bullet-char="*">)"
                       R"(<style:list-level-properties text:list-level-position-and-space-mode="label-alignment">)"
                       R"(<style:list-level-label-alignment text:label-followed-by="listtab" fo:text-indent="-0.635cm" )"
                       R"(fo:margin-left="3.81cm"/></style:list-level-properties></text:list-level-style-bullet></text:list-style>)",
             .text = R"(<text:list text:style-name="L1"><text:list-item><text:p text:style-name="Listed">item</text:p></text:list-item></text:list>)"});
        std::optional<double> target = c.target;
        KeepDefaultTabStops(*odf, target, false, c.indentsToo);
        const std::vector<double> stops = StopsOfParagraph(*odf, "item");
        const bool stopped = !stops.empty() && std::abs(stops.front() - 3.81) < 1e-3;
        EXPECT_EQ(stopped, c.stopped) << c.what << ": " << Xml(odf->styles);
    }
}

}  // namespace
