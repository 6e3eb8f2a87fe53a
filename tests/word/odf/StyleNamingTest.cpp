// The names a document's styles take against those the target has from the
// documents before it, and the references that follow a style renamed.
#include "Fodt.h"

#include "odf/StyleNaming.h"

#include <gtest/gtest.h>

namespace {

std::string Heading(const char* size) {
    return std::string(R"(<style:style style:name="Heading_20_1" style:display-name="Heading 1" style:family="paragraph">)") +
           R"(<style:text-properties fo:font-size=")" + size + R"("/></style:style>)";
}

std::string Body(const char* parentSize) {
    return std::string(R"(<style:style style:name="Standard" style:family="paragraph"><style:text-properties fo:font-size=")") +
           parentSize + R"("/></style:style>)" +
           R"(<style:style style:name="Body" style:family="paragraph" style:parent-style-name="Standard">)"
           R"(<style:text-properties fo:font-style="italic"/></style:style>)";
}

// A list style whose first level is labelled by num-format ("1", "i" or
// "" for none) or, without one, by a bullet.
std::string List(const char* format) {
    const std::string level =
        format ? std::string(R"(<text:list-level-style-number text:level="1" style:num-format=")") + format + R"("/>)"
               : std::string(R"(<text:list-level-style-bullet text:level="1" text:bullet-char="-"/>)");
    return R"(<text:list-style style:name="Numbers">)" + level + "</text:list-style>";
}

const std::string NumberedHeading = R"(<style:style style:name="Heading_20_1" style:display-name="Heading 1" )"
                                    R"(style:family="paragraph" style:list-style-name="Numbers"/>)";

// A master page on an automatic page layout of that name and width.
TFodtParts Page(const char* layout, const char* width) {
    return {.automatic = std::string(R"(<style:page-layout style:name=")") + layout +
                         R"("><style:page-layout-properties fo:page-width=")" + width + R"("/></style:page-layout>)",
            .masters = std::string(R"(<style:master-page style:name="Standard" style:page-layout-name=")") + layout +
                       R"("/>)"};
}

const TNewName* Renamed(const TNaming& naming, TFamily family, const char* name) {
    const auto found = naming.renames.find({family, name});
    return found == naming.renames.end() ? nullptr : &found->second;
}

struct TNamingCase {
    const char* what;
    std::vector<TFodtParts> before;  // the documents already in the target
    TFodtParts document;
    TFamily family;
    const char* style;     // the document's style:name looked at
    const char* expected;  // the name it shows under in the target; "" kept
};

void PrintTo(const TNamingCase& c, std::ostream* out) { *out << c.what; }

class StyleNamingTest : public testing::TestWithParam<TNamingCase> {};

TEST_P(StyleNamingTest, NamesAgainstTheTarget) {
    const TNamingCase& c = GetParam();
    TResultStyles result;
    for (const TFodtParts& parts : c.before) {
        auto before = ReadFodt(parts);
        RenameStyles(*before, TNaming::Of(*before, result).renames);
    }
    const auto odf = ReadFodt(c.document);
    const TNaming naming = TNaming::Of(*odf, result);
    const TNewName* renamed = Renamed(naming, c.family, c.style);
    if (!*c.expected) {
        EXPECT_EQ(renamed, nullptr) << c.what << ": renamed to " << renamed->display;
        return;
    }
    ASSERT_NE(renamed, nullptr) << c.what;
    EXPECT_EQ(renamed->display, c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, StyleNamingTest, testing::Values(
    TNamingCase{"kept where the target has none of it", {{.styles = Body("11pt")}},
                {.styles = Heading("16pt")}, TFamily::Paragraph, "Heading_20_1", ""},
    TNamingCase{"shared where the target has the very same", {{.styles = Heading("16pt")}},
                {.styles = Heading("16pt")}, TFamily::Paragraph, "Heading_20_1", ""},
    TNamingCase{"numbered where the target's differs", {{.styles = Heading("16pt")}},
                {.styles = Heading("20pt")}, TFamily::Paragraph, "Heading_20_1", "Heading 1 (2)"},
    TNamingCase{"sharing a numbered one of the very same", {{.styles = Heading("16pt")}, {.styles = Heading("20pt")}},
                {.styles = Heading("20pt")}, TFamily::Paragraph, "Heading_20_1", "Heading 1 (2)"},
    TNamingCase{"numbered on where the numbered one differs too", {{.styles = Heading("16pt")}, {.styles = Heading("20pt")}},
                {.styles = Heading("24pt")}, TFamily::Paragraph, "Heading_20_1", "Heading 1 (3)"},
    TNamingCase{"past a number the document itself uses", {{.styles = Heading("16pt")}},
                {.styles = Heading("20pt") + R"(<style:style style:name="Heading_20_1_20__28_2_29_" )"
                                             R"x(style:display-name="Heading 1 (2)" style:family="paragraph"/>)x"},
                TFamily::Paragraph, "Heading_20_1", "Heading 1 (3)"},
    TNamingCase{"a numbered list style of its own beside the very same", {{.styles = List("1")}},
                {.styles = List("1")}, TFamily::List, "Numbers", "Numbers (2)"},
    TNamingCase{"a numbered list style of its own beside the very same renamed", {{.styles = List("1")}, {.styles = List("i")}, {.styles = List("i")}},
                {.styles = List("i")}, TFamily::List, "Numbers", "Numbers (4)"},
    TNamingCase{"a bulleted list style shared", {{.styles = List(nullptr)}},
                {.styles = List(nullptr)}, TFamily::List, "Numbers", ""},
    TNamingCase{"a list style that numbers no level shared", {{.styles = List("")}},
                {.styles = List("")}, TFamily::List, "Numbers", ""},
    TNamingCase{"a paragraph style numbered by a list style of its own", {{.styles = List("1") + NumberedHeading}},
                {.styles = List("1") + NumberedHeading}, TFamily::Paragraph, "Heading_20_1", "Heading 1 (2)"},
    TNamingCase{"another style where its parent is", {{.styles = Body("11pt")}},
                {.styles = Body("12pt")}, TFamily::Paragraph, "Body", "Body (2)"},
    TNamingCase{"the same over automatic styles of other names", {Page("pm1", "21cm")},
                Page("Mpm7", "21cm"), TFamily::MasterPage, "Standard", ""},
    TNamingCase{"another over automatic styles that differ", {Page("pm1", "21cm")},
                Page("pm1", "29.7cm"), TFamily::MasterPage, "Standard", "Standard (2)"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// The target's own styles, which insertion keeps over a document's: one of
// their names kept must have the document's replace them, and a number
// they take is not given.
TEST(StyleNamingEngineTest, EngineStylesAreReplacedOrAvoided) {
    TResultStyles result;
    result.AddEngineStyles(TFamily::Paragraph, {"Quote", "Heading 1 (2)"});
    const auto plain = ReadFodt({.styles = Heading("16pt")});
    EXPECT_FALSE(TNaming::Of(*plain, result).replacesEngineStyles);
    const auto quoting = ReadFodt({.styles = R"(<style:style style:name="Quote" style:family="paragraph"/>)"});
    EXPECT_TRUE(TNaming::Of(*quoting, result).replacesEngineStyles);
    const auto other = ReadFodt({.styles = Heading("20pt")});
    const TNaming naming = TNaming::Of(*other, result);
    const TNewName* renamed = Renamed(naming, TFamily::Paragraph, "Heading_20_1");
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(renamed->display, "Heading 1 (3)");
    // An XML name, as the engine writes one for that display name.
    EXPECT_EQ(renamed->name, "Heading_20_1_20__28_3_29_");
}

// Past the budget of new names a document keeps its names, so that the
// result stays within what Word reads.
TEST(StyleNamingEngineTest, NoNewNamesPastTheBudget) {
    const auto styles = [](const char* size) {
        std::string xml;
        for (int i = 0; i < 3001; ++i)
            xml += "<style:style style:name=\"S" + std::to_string(i) + R"(" style:family="paragraph">)" +
                   R"(<style:text-properties fo:font-size=")" + size + R"("/></style:style>)";
        return xml;
    };
    TResultStyles result;
    for (const char* size : {"10pt", "11pt"}) {
        const auto odf = ReadFodt({.styles = styles(size)});
        TNaming::Of(*odf, result);
    }
    const auto last = ReadFodt({.styles = styles("12pt")});
    EXPECT_TRUE(TNaming::Of(*last, result).renames.empty());
}

// Every reference to a renamed style takes its new name: in the text, in
// automatic and named styles (parents, next styles, master pages) and in
// master pages, within its own family; a reference that finds an automatic
// style of that name keeps it.
TEST(RenameStylesTest, ReferencesFollow) {
    const auto odf = ReadFodt({
        .styles = R"(<style:style style:name="Standard" style:family="paragraph"/>
<style:style style:name="Heading_20_1" style:display-name="Heading 1" style:family="paragraph" style:parent-style-name="Standard" style:next-style-name="Quote"/>
<style:style style:name="Quote" style:family="paragraph" style:parent-style-name="Heading_20_1"/>
<style:style style:name="P9" style:family="paragraph"/>
<style:style style:name="Strong" style:family="text"/>
<style:style style:name="Quote" style:family="text"/>)",
        .automatic = R"(<style:style style:name="P1" style:family="paragraph" style:parent-style-name="Quote" style:master-page-name="Standard"/>
<style:style style:name="P9" style:family="paragraph" style:parent-style-name="Standard"/>)",
        .masters = R"(<style:master-page style:name="Standard"><style:header><text:p text:style-name="Heading_20_1">h</text:p></style:header></style:master-page>)",
        .text = R"(<text:h text:style-name="Heading_20_1">a</text:h>
<text:p text:style-name="P1"><text:span text:style-name="Strong">b</text:span><text:span text:style-name="Quote">c</text:span></text:p>
<text:p text:style-name="P9">d</text:p>)"});
    const TRenames renames = {
        {{TFamily::Paragraph, "Heading_20_1"}, {"Heading_20_1_20__28_2_29_", "Heading 1 (2)"}},
        {{TFamily::Paragraph, "Quote"}, {"Quote_20__28_2_29_", "Quote (2)"}},
        {{TFamily::Paragraph, "P9"}, {"P9_20__28_2_29_", "P9 (2)"}},
        {{TFamily::Text, "Strong"}, {"Strong_20__28_2_29_", "Strong (2)"}},
        {{TFamily::MasterPage, "Standard"}, {"Standard_20__28_2_29_", "Standard (2)"}},
    };
    RenameStyles(*odf, renames);
    const struct {
        const char* xpath;
        const char* expected;
    } expectations[] = {
        {"//office:text/text:h/@text:style-name", "Heading_20_1_20__28_2_29_"},
        {"//style:header/text:p/@text:style-name", "Heading_20_1_20__28_2_29_"},
        {"//style:style[@style:display-name='Heading 1 (2)']/@style:next-style-name", "Quote_20__28_2_29_"},
        {"//style:style[@style:display-name='Quote (2)']/@style:name", "Quote_20__28_2_29_"},
        {"//style:style[@style:display-name='Quote (2)']/@style:parent-style-name", "Heading_20_1_20__28_2_29_"},
        {"//style:style[@style:name='P1']/@style:parent-style-name", "Quote_20__28_2_29_"},
        {"//style:style[@style:name='P1']/@style:master-page-name", "Standard_20__28_2_29_"},
        {"//style:master-page/@style:name", "Standard_20__28_2_29_"},
        {"//style:master-page/@style:display-name", "Standard (2)"},
        {"//text:span[1]/@text:style-name", "Strong_20__28_2_29_"},
        {"//text:span[2]/@text:style-name", "Quote"},
        {"//office:styles/style:style[@style:family='text'][2]/@style:name", "Quote"},
        {"//office:text/text:p[2]/@text:style-name", "P9"},
    };
    for (const auto& e : expectations) EXPECT_EQ(Selected(*odf, e.xpath), e.expected) << e.xpath << "\n" << Xml(odf->root);
}

}  // namespace
