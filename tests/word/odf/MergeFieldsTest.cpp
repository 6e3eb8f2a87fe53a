// Database fields that name no data source are given one, so that the
// engine's import keeps them fields; those that name theirs keep it.
#include "Fodt.h"

#include "odf/MergeFields.h"

#include <gtest/gtest.h>

namespace {

struct TSourceCase {
    const char* what;
    const char* field;   // a database field, in the text and in a header
    const char* source;  // the data source it names after the pass
};

void PrintTo(const TSourceCase& c, std::ostream* out) { *out << c.what; }

class MergeFieldsTest : public testing::TestWithParam<TSourceCase> {};

TEST_P(MergeFieldsTest, NameADataSource) {
    const TSourceCase& c = GetParam();
    const std::string paragraph = std::string("<text:p>Dear ") + c.field + "</text:p>";
    const auto odf = ReadInTextAndHeader(paragraph, R"(xmlns:form="urn:oasis:names:tc:opendocument:xmlns:form:1.0")");
    NameMergeFieldSources(*odf);
    for (const pugi::xml_node part : {odf->text, odf->masters}) {
        const pugi::xml_node field = part.select_node(".//text:p/*").node();
        EXPECT_STREQ(field.attribute("text:database-name").value(), c.source) << Xml(field);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fields, MergeFieldsTest,
    testing::Values(
        TSourceCase{"a merge field of a Word file",
                    R"(<text:database-display text:table-name="" text:table-type="table" text:column-name="Name">«Name»</text:database-display>)",
                    "MailMerge"},
        TSourceCase{"the next record of a Word file", R"(<text:database-next text:table-name="" text:condition="true"/>)",
                    "MailMerge"},
        TSourceCase{"a field of a named source",
                    R"(<text:database-display text:database-name="Contacts" text:table-name="T" text:column-name="Name">«Name»</text:database-display>)",
                    "Contacts"},
        TSourceCase{"a field of a source at a place",
                    R"(<text:database-display text:table-name="T" text:column-name="Name"><form:connection-resource xlink:href="file:///c.odb"/>«Name»</text:database-display>)",
                    ""}),
    [](const auto& info) { return std::to_string(info.index); });

}  // namespace
