// Fixed fields, the document's properties and counts become what they
// show; fields of the page and the moment stay.
#include "Fodt.h"

#include "odf/FixedFields.h"

#include <gtest/gtest.h>

namespace {

struct TFieldCase {
    const char* what;
    const char* paragraph;  // the content of a text:p, in the text and in a header
    const char* shown;      // the paragraph's content after the pass
};

void PrintTo(const TFieldCase& c, std::ostream* out) { *out << c.what; }

class FixedFieldsTest : public testing::TestWithParam<TFieldCase> {};

TEST_P(FixedFieldsTest, ShowWhatTheyShowed) {
    const TFieldCase& c = GetParam();
    const std::string paragraph = std::string("<text:p>") + c.paragraph + "</text:p>";
    const auto odf = ReadInTextAndHeader(paragraph);
    FixFieldsAsText(*odf);
    const std::string expected = std::string("<text:p>") + c.shown + "</text:p>";
    EXPECT_EQ(Xml(odf->text.child("text:p")), expected) << c.what;
    EXPECT_EQ(Xml(odf->masters.select_node(".//text:p").node()), expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Fields, FixedFieldsTest,
    testing::Values(
        TFieldCase{"a fixed author", R"(By <text:initial-creator text:fixed="true">Jane Doe</text:initial-creator>.)",
                   "By Jane Doe."},
        TFieldCase{"a fixed date, its formatting kept",
                   R"(<text:date text:fixed="true" text:date-value="2001-02-03"><text:span text:style-name="T1">3 Feb</text:span></text:date>)",
                   R"(<text:span text:style-name="T1">3 Feb</text:span>)"},
        TFieldCase{"a fixed field in a span", R"(<text:span><text:title text:fixed="true">Report</text:title> draft</text:span>)",
                   "<text:span>Report draft</text:span>"},
        TFieldCase{"an author that follows the document",
                   R"(<text:initial-creator text:fixed="false">Jane Doe</text:initial-creator>)", "Jane Doe"},
        TFieldCase{"a property of the document's own naming",
                   R"(For <text:user-defined text:name="Customer">Acme Ltd</text:user-defined>.)", "For Acme Ltd."},
        TFieldCase{"a user field", R"(Dear <text:user-field-get text:name="Customer">Globex</text:user-field-get>)",
                   "Dear Globex"},
        TFieldCase{"the file's name", R"(<text:file-name text:display="name">report</text:file-name>)", "report"},
        TFieldCase{"today's date", R"(<text:date text:date-value="2027-01-03">3 Jan</text:date>)",
                   R"(<text:date text:date-value="2027-01-03">3 Jan</text:date>)"},
        TFieldCase{"a page number", "<text:page-number>4</text:page-number>", "<text:page-number>4</text:page-number>"},
        TFieldCase{"the count of pages", R"(Page <text:page-number>2</text:page-number> of <text:page-count style:num-format="1">3</text:page-count>)",
                   "Page <text:page-number>2</text:page-number> of 3"},
        TFieldCase{"the count of words", R"(<text:word-count style:num-format="1">120</text:word-count> words)", "120 words"}));

}  // namespace
