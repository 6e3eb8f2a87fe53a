// A later document's bookmarks and reference marks whose names an earlier
// one used get names of their own, and what in it names them follows.
#include "Fodt.h"

#include "odf/BookmarkNaming.h"

#include <gtest/gtest.h>

namespace {

// A document naming Target three ways, with a link elsewhere and a
// reference mark; its footer has a bookmark too.
std::unique_ptr<TFlatOdf> Referring() {
    return ReadFodt(
        {.automatic = R"(<style:page-layout style:name="L"/>)",
         .masters = R"(<style:master-page style:name="Standard" style:page-layout-name="L"><style:footer><text:p>)"
                    R"(<text:bookmark text:name="Foot"/>foot</text:p></style:footer></style:master-page>)",
         .text = R"(<text:p><text:bookmark-start text:name="Target"/>named<text:bookmark-end text:name="Target"/> )"
                 R"(<text:reference-mark-start text:name="Mark"/>marked<text:reference-mark-end text:name="Mark"/></text:p>)"
                 R"(<text:p><text:bookmark-ref text:reference-format="text" text:ref-name="Target">named</text:bookmark-ref> )"
                 R"(<text:reference-ref text:reference-format="text" text:ref-name="Mark">marked</text:reference-ref> )"
                 R"(<text:a xlink:href="#Target">to it</text:a> <text:a xlink:href="https://example.org/#Target">away</text:a></text:p>)"});
}

TEST(BookmarkNamingTest, LaterDocumentsNameTheirOwn) {
    TUsedNames used;
    const auto first = Referring();
    NameBookmarksApart(*first, used);
    EXPECT_EQ(Selected(*first, "//text:bookmark-start/@text:name"), "Target") << "the first keeps its names";
    const auto second = Referring();
    NameBookmarksApart(*second, used);
    const auto text = second->text;
    EXPECT_EQ(Count(text, ".//text:bookmark-start[@text:name='Target_2']|.//text:bookmark-end[@text:name='Target_2']"), 2u) << Xml(text);
    EXPECT_EQ(Selected(text, ".//text:bookmark-ref/@text:ref-name"), "Target_2");
    EXPECT_EQ(Count(text, ".//text:reference-mark-start[@text:name='Mark_2']|.//text:reference-mark-end[@text:name='Mark_2']"), 2u);
    EXPECT_EQ(Selected(text, ".//text:reference-ref/@text:ref-name"), "Mark_2");
    EXPECT_EQ(Selected(text, ".//text:a[1]/@xlink:href"), "#Target_2");
    EXPECT_EQ(Selected(text, ".//text:a[2]/@xlink:href"), "https://example.org/#Target") << "a link elsewhere";
    EXPECT_EQ(Selected(second->masters, ".//text:bookmark/@text:name"), "Foot_2");
}

// A taken name goes to the first suffix that neither an earlier document
// nor the document itself has.
TEST(UsedNamesTest, ClaimPassesOverTheDocumentsOwnNames) {
    TUsedNames used;
    EXPECT_EQ(used.Claim("Target", {"Target"}), "Target");
    EXPECT_EQ(used.Claim("Target", {"Target", "Target_2"}), "Target_3");
    EXPECT_EQ(used.Claim("Target_2", {"Target", "Target_2"}), "Target_2");
    EXPECT_EQ(used.Claim("Target", {"Target"}), "Target_4");
    // 39 characters, Cyrillic ones two bytes each in UTF-8.
    const std::string longName = "Раздел_" + std::string(32, 'x');
    EXPECT_EQ(used.Claim(longName, {}), longName);
    EXPECT_EQ(used.Claim(longName, {}), "Раздел_" + std::string(31, 'x') + "_2") << "40 characters at most";
}

}  // namespace

// A heading with two marks for references to it keeps the one over its
// text, and what named the other names it; marks of other headings and
// other bookmarks stay.
TEST(BookmarkNamingTest, OneMarkForEachHeading) {
    const auto odf = ReadFodt(
        {.text = R"(<text:p><text:bookmark-ref text:reference-format="page" text:ref-name="__RefHeading__point">1</text:bookmark-ref> )"
                 R"(<text:bookmark-ref text:reference-format="text" text:ref-name="__RefHeading__range">Aims</text:bookmark-ref> )"
                 R"(<text:a xlink:href="#__RefHeading__point">to it</text:a></text:p>)"
                 R"(<text:h text:outline-level="1"><text:bookmark text:name="__RefHeading__point"/><text:bookmark-start )"
                 R"(text:name="__RefHeading__range"/>Aims<text:bookmark-end text:name="__RefHeading__range"/></text:h>)"
                 R"(<text:h text:outline-level="1"><text:bookmark text:name="__RefHeading__other"/><text:bookmark )"
                 R"(text:name="Plain"/>Scope</text:h>)"});
    OneHeadingMarkEach(*odf);
    const auto text = odf->text;
    EXPECT_EQ(Count(text, ".//text:h[1]//text:bookmark"), 0u) << Xml(text);
    EXPECT_EQ(Count(text, ".//text:h[1]//text:bookmark-start[@text:name='__RefHeading__range']"), 1u) << Xml(text);
    EXPECT_EQ(Count(text, ".//text:bookmark-ref[@text:ref-name='__RefHeading__range']"), 2u) << Xml(text);
    EXPECT_EQ(Selected(text, ".//text:a/@xlink:href"), "#__RefHeading__range");
    EXPECT_EQ(Count(text, ".//text:h[2]//text:bookmark"), 2u) << "one heading mark and a bookmark of another kind";
}
