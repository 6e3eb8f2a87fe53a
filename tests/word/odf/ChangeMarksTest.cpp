// Tracked changes become bookmarks over the same text that say what each
// change was, by whom and when; the list of changes goes with them, and
// the copy can then be gathered with others.
#include "Fodt.h"

#include "odf/ChangeMarks.h"
#include "odf/CopyBatch.h"

#include <gtest/gtest.h>

namespace {

std::string Region(const char* id, const char* kind, const char* author, const char* comment = "") {
    return "<text:changed-region text:id=\"" + std::string(id) + "\"><text:" + kind + "><office:change-info><dc:creator>" +
           author + "</dc:creator><dc:date>2024-05-01T10:30:00</dc:date>" + comment + "</office:change-info></text:" +
           kind + "></text:changed-region>";
}

std::optional<TTrackedChange> Bookmarked(const TFlatOdf& odf, const char* element, int nth) {
    const auto found = odf.text.select_nodes((std::string(".//text:") + element).c_str());
    return MarkedChange(found[nth].node().attribute("text:name").value());
}

TEST(MarkTrackedChangesTest, MarksEachRegionWithABookmarkThatSaysItsChange) {
    const auto odf = ReadFodt(
        {.text = "<text:tracked-changes>" + Region("ct1", "insertion", "Kyle Reese") +
                 Region("ct2", "deletion", "Ана_Ли", "<text:p>Why</text:p><text:p>Not</text:p>") +
                 Region("ct3", "format-change", "Sam") + "</text:tracked-changes>" +
                 R"(<text:p>Kept <text:change-start text:change-id="ct1"/>added<text:change-end text:change-id="ct1"/> )"
                 R"(<text:span><text:change-start text:change-id="ct2"/>gone</text:span></text:p>)"
                 R"(<text:p>still<text:change-end text:change-id="ct2"/> <text:change-start text:change-id="ct3"/>bold)"
                 R"(<text:change-end text:change-id="ct3"/></text:p>)"});
    EXPECT_FALSE(TCopyBatch::Takes(*odf));
    EXPECT_TRUE(MarkTrackedChanges(*odf));
    EXPECT_EQ(Count(odf->root, "//text:tracked-changes|//text:change-start|//text:change-end"), 0u) << Xml(odf->text);
    EXPECT_TRUE(TCopyBatch::Takes(*odf)) << Xml(odf->text);
    ASSERT_EQ(Count(odf->text, ".//text:bookmark-start"), 3u) << Xml(odf->text);
    ASSERT_EQ(Count(odf->text, ".//text:bookmark-end"), 3u) << Xml(odf->text);
    EXPECT_EQ(odf->text.child("text:p").text().get(), std::string("Kept "));
    EXPECT_STREQ(odf->text.select_node(".//text:span").node().child_value(), "gone");
    const struct {
        int nth;
        TTrackedChange change;
    } expected[] = {{0, {"Insert", "Kyle Reese", "2024-05-01T10:30:00", ""}},
                    {1, {"Delete", "Ана_Ли", "2024-05-01T10:30:00", "Why\nNot"}},
                    {2, {"Format", "Sam", "2024-05-01T10:30:00", ""}}};
    for (const auto& [nth, change] : expected)
        for (const char* element : {"bookmark-start", "bookmark-end"}) {
            const auto found = Bookmarked(*odf, element, nth);
            ASSERT_TRUE(found) << element << " " << nth << ": " << Xml(odf->text);
            EXPECT_EQ(found->kind, change.kind);
            EXPECT_EQ(found->author, change.author);
            EXPECT_EQ(found->date, change.date);
            EXPECT_EQ(found->comment, change.comment);
        }
}

// A bookmark stands within a paragraph: a region marked between
// paragraphs, at a table's edge, stays as it is, and so does one whose
// deleted text the list of changes holds, at a text:change mark; the
// others in the same text become bookmarks.
TEST(MarkTrackedChangesTest, LeavesRegionsNoBookmarkCanMark) {
    const auto odf = ReadFodt(
        {.text = "<text:tracked-changes>" + Region("ct1", "insertion", "Sam") + Region("ct2", "deletion", "Sam") +
                 R"(<text:changed-region text:id="ct3"><text:deletion><office:change-info>)"
                 R"(<dc:creator>Sam</dc:creator></office:change-info><text:p>old</text:p></text:deletion>)"
                 "</text:changed-region></text:tracked-changes>" +
                 R"(<text:p><text:change text:change-id="ct3"/>Kept <text:change-start text:change-id="ct1"/>)"
                 R"(new<text:change-end text:change-id="ct1"/></text:p><text:change-start text:change-id="ct2"/>)"
                 R"(<table:table><table:table-row><table:table-cell><text:p>Cell</text:p></table:table-cell></table:table-row></table:table>)"
                 R"(<text:p>Last<text:change-end text:change-id="ct2"/></text:p>)"});
    MarkTrackedChanges(*odf);
    EXPECT_EQ(Count(odf->text, "text:tracked-changes/text:changed-region[@text:id='ct2' or @text:id='ct3']"), 2u)
        << Xml(odf->text);
    EXPECT_EQ(Count(odf->text, "text:tracked-changes/text:changed-region"), 2u) << Xml(odf->text);
    EXPECT_EQ(Count(odf->text, ".//text:change[@text:change-id='ct3']"), 1u) << Xml(odf->text);
    EXPECT_EQ(Count(odf->text, ".//*[@text:change-id='ct2']"), 2u) << Xml(odf->text);
    EXPECT_EQ(Count(odf->text, "text:p/text:bookmark-start|text:p/text:bookmark-end"), 2u) << Xml(odf->text);
}

// Any other bookmark is none of these; one the engine made unique with
// digits at its end still is.
TEST(MarkedChangeTest, ReadsOnlyTheNamesOfTheMarks) {
    const auto odf = ReadFodt({.text = "<text:tracked-changes>" + Region("ct1", "insertion", "Sam") +
                                       "</text:tracked-changes>" +
                                       R"(<text:p><text:change-start text:change-id="ct1"/>new<text:change-end text:change-id="ct1"/></text:p>)"});
    EXPECT_TRUE(MarkTrackedChanges(*odf));
    EXPECT_FALSE(MarkTrackedChanges(*ReadFodt({.text = "<text:p>Plain</text:p>"}))) << "nothing to mark";
    const std::string name = Selected(odf->text, ".//text:bookmark-start/@text:name");
    ASSERT_TRUE(MarkedChange(name));
    const auto unique = MarkedChange(name + "1");
    ASSERT_TRUE(unique);
    EXPECT_EQ(unique->author, "Sam");
    for (const std::string& other : std::vector<std::string>{"_Toc123", "__RefHeading__1", "", name.substr(0, name.rfind('_') - 3) + "zz_x"})
        EXPECT_FALSE(MarkedChange(other)) << other;
}

}  // namespace
