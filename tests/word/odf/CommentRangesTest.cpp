// Comments stay where they start, with their text; the ends of their
// ranges go, wherever they stand.
#include "Fodt.h"

#include "odf/CommentRanges.h"

#include <gtest/gtest.h>

namespace {

TEST(DropCommentRangesTest, KeepsCommentsAndDropsTheirRangesEnds) {
    const auto odf = ReadFodt(
        {.text = R"(<text:p>Before <office:annotation office:name="c1"><dc:creator>Reader</dc:creator><text:p>A remark</text:p>)"
                 R"(</office:annotation><text:span>remarked<office:annotation-end office:name="c1"/></text:span> words</text:p>)"
                 R"(<table:table><table:table-row><table:table-cell><text:p><office:annotation office:name="c2"><text:p>Another</text:p>)"
                 R"(</office:annotation>cell</text:p><text:p>more<office:annotation-end office:name="c2"/></text:p>)"
                 "</table:table-cell></table:table-row></table:table>"});
    DropCommentRanges(*odf);
    EXPECT_EQ(Count(odf->text, ".//office:annotation-end"), 0u) << Xml(odf->text);
    EXPECT_EQ(Count(odf->text, ".//office:annotation"), 2u) << Xml(odf->text);
    EXPECT_EQ(Xml(odf->text.child("text:p").child("text:span")), "<text:span>remarked</text:span>");
    EXPECT_STREQ(odf->text.select_node("//office:annotation[@office:name='c1']/dc:creator").node().child_value(), "Reader");
}

}  // namespace
