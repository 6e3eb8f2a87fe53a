// Each part of a merged result looks as its source does alone (see Look.h).
#include "Documents.h"
#include "Look.h"
#include "ScopedEnv.h"
#include "TempDir.h"
#include "WordCalls.h"
#include "XServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

namespace fs = std::filesystem;

const fs::path Corpus = QB_CORPUS;

// A source made here: its default paragraph style's properties, its body,
// its page's margins, what its master page holds (headers, footers), its
// document-wide settings (config:config-item elements), its styles
// besides the defaults and its automatic ones.
struct TMade {
    std::string defaults = "", body = "", margins = "", master = "", settings = "", styles = "", automatic = "";
};

std::string Fodt(const TMade& made) {
    // A document that states some settings has the engine's older
    // defaults for those it does not: one that states none has today's.
    const std::string settings =
        made.settings.empty() ? "" : R"(<office:settings><config:config-item-set config:name="ooo:configuration-settings">)" +
                                         made.settings + "</config:config-item-set></office:settings>";
    return FlatOdfOpening(R"(xmlns:config="urn:oasis:names:tc:opendocument:xmlns:config:1.0" )"
                          R"(xmlns:ooo="http://openoffice.org/2004/office")") +
           settings + R"(
<office:styles><style:default-style style:family="paragraph">)" +
           made.defaults + "</style:default-style>" + made.styles + R"(</office:styles>
<office:automatic-styles><style:style style:name="Spaced" style:family="paragraph"><style:paragraph-properties fo:margin-top="1cm" fo:margin-bottom="1cm"/></style:style>
<style:style style:name="Wide" style:family="paragraph"><style:paragraph-properties fo:margin-top="2cm"/></style:style>)" +
           made.automatic + R"(<style:page-layout style:name="Page"><style:page-layout-properties fo:page-width="21cm" fo:page-height="29.7cm" )" +
           made.margins + R"(/></style:page-layout></office:automatic-styles>
<office:master-styles><style:master-page style:name="Standard" style:page-layout-name="Page">)" +
           made.master + R"(</style:master-page></office:master-styles>
<office:body><office:text>)" +
           made.body + "</office:text></office:body></office:document>";
}

// Lines enough to fill a page and go on to the next.
std::string Lines(int count) {
    std::string lines;
    for (int line = 1; line <= count; ++line) lines += "<text:p>Line " + std::to_string(line) + "</text:p>";
    return lines;
}

std::string Tabs(int count) {
    std::string tabs;
    for (int tab = 0; tab < count; ++tab) tabs += "<text:tab/>";
    return tabs;
}

// A page style of its own (which the engine has none of) whose footer shows
// the author in a field fixed to the author's name; its text shows its
// title and a property of its own naming.
const std::string FixedAuthor =
    FlatOdfOpening(R"(xmlns:meta="urn:oasis:names:tc:opendocument:xmlns:meta:1.0")") +
    R"(<office:meta><meta:initial-creator>Jane Doe</meta:initial-creator><dc:title>Annual report</dc:title>)"
    R"(<meta:user-defined meta:name="Customer">Acme Ltd</meta:user-defined></office:meta>
<office:automatic-styles><style:style style:name="P1" style:family="paragraph" style:master-page-name="Signed"/>
<style:page-layout style:name="Page"><style:page-layout-properties fo:page-width="21cm" fo:page-height="29.7cm"/></style:page-layout></office:automatic-styles>
<office:master-styles><style:master-page style:name="Signed" style:page-layout-name="Page"><style:footer><text:p>Written by <text:initial-creator text:fixed="true">Jane Doe</text:initial-creator></text:p></style:footer></style:master-page></office:master-styles>
<office:body><office:text><text:p text:style-name="P1">Signed below</text:p>
<text:p>The <text:title>Annual report</text:title> for <text:user-defined text:name="Customer">Acme Ltd</text:user-defined></text:p></office:text></office:body></office:document>)";

// Headings numbered 1, 1.1 and 2 by the outline, as a Word file's numbered
// headings come from the engine.
const std::string NumberedHeadings = Fodt(
    {.body = R"(<text:h text:style-name="Heading_20_1" text:outline-level="1">Aims</text:h><text:p>Why</text:p>)"
             R"(<text:h text:style-name="Heading_20_2" text:outline-level="2">Scope</text:h>)"
             R"(<text:h text:style-name="Heading_20_1" text:outline-level="1">Plan</text:h>)",
     .styles = R"(<style:style style:name="Heading_20_1" style:display-name="Heading 1" style:family="paragraph" style:default-outline-level="1"/>)"
               R"(<style:style style:name="Heading_20_2" style:display-name="Heading 2" style:family="paragraph" style:default-outline-level="2"/>)"
               R"(<text:outline-style style:name="Outline">)"
               R"(<text:outline-level-style text:level="1" style:num-format="1" style:num-suffix="."/>)"
               R"(<text:outline-level-style text:level="2" style:num-format="1" style:num-suffix="." text:display-levels="2"/>)"
               "</text:outline-style>"});

// Every line numbered, at the left, as a document's line numbering says.
const std::string NumberedLines = R"(<text:linenumbering-configuration text:number-lines="true" text:increment="1" )"
                                  R"(text:offset="0.5cm" style:num-format="1" text:number-position="left"/>)";

const std::string Table = R"(<table:table table:name="T"><table:table-column table:number-columns-repeated="2"/>
<table:table-row><table:table-cell><text:p>cell-a1</text:p></table:table-cell><table:table-cell><text:p>cell-b1</text:p></table:table-cell></table:table-row>
</table:table>)";

// Sources that show each way a part lost its look: one with a comment on a
// few of its words, after which the next still starts a page of its own;
// one that ends spaced
// wide, which the next one's first paragraph must not take; one whose lines
// are numbered, which no other's are; one beginning
// with a table; one whose defaults make it right-to-left, right-aligned
// and Hebrew; one whose bare tabs fall every 2 cm where the others' fall
// every 1.25 cm, and one whose fall every 1.2 cm, on a line of more of
// them than the page is wide, and one such whose numbers are followed by
// the list's tab at 2.5 cm; one beginning with a table of contents,
// titled; one with a header and footer, then one with neither whose
// margins are narrower than Word's default distance of a header from the
// page's edge, and whose text reaches the bottom; one whose paragraphs
// are apart by the larger of the spacing below one and above the next
// rather than by both, as the others are, and one more such whose third
// paragraph is spaced wider above than its second below; one whose
// headings are numbered; one whose section ends at the bottom of its page,
// where not even a short line more fits, and one beginning in two columns;
// one beginning and ending in a section.
const std::pair<const char*, std::string> MadeSources[] = {
    {"commented.doc",
     Fodt({.body = R"(<text:p>Before <office:annotation office:name="c1"><dc:creator>Reader</dc:creator><text:p>A remark</text:p>)"
                   R"(</office:annotation>remarked<office:annotation-end office:name="c1"/> words</text:p><text:p>Its end</text:p>)"})},
    {"spaced.doc", Fodt({.body = R"(<text:p>Opening words</text:p><text:p text:style-name="Spaced">Spaced words</text:p>)"})},
    {"numbered-lines.doc",
     Fodt({.body = "<text:p>First numbered line</text:p><text:p>Second numbered line</text:p>" + Table +
                   "<text:p>Numbered below the table</text:p>",
           .styles = NumberedLines})},
    {"table-first.doc", Fodt({.body = Table + "<text:p>Below the table</text:p>"})},
    {"hebrew.doc", Fodt({.defaults = R"(<style:paragraph-properties style:writing-mode="rl-tb" fo:text-align="end"/>)"
                                     R"(<style:text-properties style:language-complex="he" style:country-complex="IL"/>)",
                         .body = "<text:p>שלום עולם</text:p><text:p>עוד שורה</text:p>"})},
    {"tabs.doc", Fodt({.defaults = R"(<style:paragraph-properties style:tab-stop-distance="2cm"/>)",
                       .body = "<text:p>a<text:tab/>b<text:tab/>c<text:tab/>d</text:p><text:p>Tabbed words</text:p>"})},
    {"tabs-to-the-margin.doc", Fodt({.defaults = R"(<style:paragraph-properties style:tab-stop-distance="1.2cm"/>)",
                                    .body = "<text:p>Name" + Tabs(20) + "end</text:p><text:p>Below the tabs</text:p>",
                                    .margins = R"(fo:margin-left="2cm" fo:margin-right="2cm")"})},
    {"listed.doc",
     Fodt({.defaults = R"(<style:paragraph-properties style:tab-stop-distance="1.2cm"/>)",
           .body = R"(<text:list text:style-name="Numbered"><text:list-item><text:p>First item</text:p></text:list-item>)"
                   R"(<text:list-item><text:p>Second item</text:p></text:list-item></text:list>)",
           .styles = R"(<text:list-style style:name="Numbered"><text:list-level-style-number text:level="1" style:num-suffix="." style:num-format="1">)"
                     R"(<style:list-level-properties text:list-level-position-and-space-mode="label-alignment">)"
                     R"(<style:list-level-label-alignment text:label-followed-by="listtab" text:list-tab-stop-position="2.5cm" )"
                     R"(fo:text-indent="-2.5cm" fo:margin-left="2.5cm"/></style:list-level-properties>)"
                     "</text:list-level-style-number></text:list-style>"})},
    {"contents.doc",
     Fodt({.body = R"(<text:table-of-content text:name="Contents"><text:table-of-content-source text:outline-level="1">)"
                   R"(<text:index-title-template>Contents</text:index-title-template></text:table-of-content-source>)"
                   R"(<text:index-body><text:index-title text:name="Contents_Head"><text:p>Contents</text:p></text:index-title>)"
                   R"(<text:p>Chapter one<text:tab/>1</text:p></text:index-body></text:table-of-content>)"
                   R"(<text:h text:outline-level="1">Chapter one</text:h><text:p>Its text</text:p>)"})},
    {"headed.doc", Fodt({.body = "<text:p>Under a header</text:p>",
                         .master = "<style:header><text:p>Running head</text:p></style:header>"
                                   "<style:footer><text:p>Running foot</text:p></style:footer>"})},
    {"bare.doc", Fodt({.body = Lines(70),
                       .margins = R"(fo:margin-top="1cm" fo:margin-bottom="1cm" fo:margin-left="2cm" fo:margin-right="2cm")"})},
    {"larger-spacing.doc",
     Fodt({.body = R"(<text:p text:style-name="Spaced">Spaced words</text:p><text:p text:style-name="Spaced">Spaced again</text:p>)"
                   R"(<text:p>Unspaced words</text:p>)",
           .settings = R"(<config:config-item config:name="AddParaTableSpacing" config:type="boolean">false</config:config-item>)"})},
    {"larger-spacing-wide.doc",
     Fodt({.body = R"(<text:p text:style-name="Spaced">Spaced words</text:p><text:p text:style-name="Spaced">Spaced again</text:p>)"
                   R"(<text:p text:style-name="Wide">Wide words</text:p>)",
           // Lines measured and as high as the others', so that only the spacing may move them.
           .settings = R"(<config:config-item config:name="AddParaTableSpacing" config:type="boolean">false</config:config-item>)"
                       R"(<config:config-item config:name="PrinterIndependentLayout" config:type="string">high-resolution</config:config-item>)"
                       R"(<config:config-item config:name="AddExternalLeading" config:type="boolean">true</config:config-item>)"})},
    {"numbered-headings.doc", NumberedHeadings},
    {"section-to-the-bottom.doc",
     Fodt({.defaults = R"(<style:paragraph-properties fo:line-height="1cm"/>)",
           .body = R"(<text:p>Above the section</text:p><text:section text:name="Filled">)" + Lines(26) + "</text:section>",
           .margins = R"(fo:margin-top="1.25cm" fo:margin-bottom="1.25cm")"})},
    {"columns-first.doc",
     Fodt({.body = R"(<text:section text:style-name="Two" text:name="Columns"><text:p>Left words</text:p></text:section>)"
                   "<text:p>Below the columns</text:p>",
           .automatic = R"(<style:style style:name="Two" style:family="section"><style:section-properties>)"
                        R"(<style:columns fo:column-count="2" fo:column-gap="1cm"/></style:section-properties></style:style>)"})},
    {"section.doc", Fodt({.body = R"(<text:section text:name="S"><text:p>In the section</text:p><text:p>Its end</text:p></text:section>)"})},
};

class MadeSourcesMerged : public ::testing::TestWithParam<bool> {};

INSTANTIATE_TEST_SUITE_P(MergedLook, MadeSourcesMerged, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Shown" : "Hidden"; });

// Shown, on a display, the user's view cursor is in the paragraphs the
// merge removes at the edges.
TEST_P(MadeSourcesMerged, LookAsAlone) {
    std::optional<TXServer> server;
    std::optional<TScopedEnv> display;
    if (GetParam()) {
        server.emplace();
        display.emplace("DISPLAY", server->Display());
    }
    TempDir dir;
    std::vector<fs::path> flat, sources;
    for (const auto& [name, fodt] : MadeSources) {
        flat.push_back(dir.Write("fodt/" + fs::path(name).stem().string() + ".fodt", fodt));
        sources.push_back(dir.Path("in") / name);
    }
    Convert(flat, "doc:MS Word 97", dir.Path("in"), dir);
    // After every other one, and each after one whose look it must not take;
    // the table last once more, behind the section the one before ends in.
    sources.insert(sources.begin(), sources.back());
    sources.push_back(dir.Path("in") / "table-first.doc");
    ExpectKept(Measure(sources, dir, GetParam()));
}

// Sources that begin with a table, first of all and behind the sections a
// .docx ends in (its last section's paragraph, and a section of its own
// for the file's last part): the empty paragraph each went into goes, and
// every source goes in, as alone.
TEST(MergedLook, SourcesBeginningWithATable) {
    const auto tableFirst = [](const char* words) { return Fodt({.body = Table + "<text:p>" + words + "</text:p>"}); };
    TempDir dir;
    Convert({dir.Write("fodt/table-first.fodt", tableFirst("Below the first table")),
             dir.Write("fodt/columns-last.fodt",
                       Fodt({.body = R"(<text:p>Above the columns</text:p><text:section text:style-name="Two" text:name="Columns">)"
                                     "<text:p>Words in columns</text:p></text:section>",
                             .automatic = R"(<style:style style:name="Two" style:family="section"><style:section-properties>)"
                                          R"(<style:columns fo:column-count="2" fo:column-gap="1cm"/></style:section-properties></style:style>)"}))},
            "docx", dir.Path("in"), dir);
    Convert({dir.Write("fodt/table-next.fodt", tableFirst("Below the next table"))}, "docx", dir.Path("in"), dir);
    Convert({dir.Write("fodt/table-in-doc.fodt", tableFirst("Below a table of a .doc")),
             dir.Write("fodt/plain.fodt", Fodt({.body = Lines(3)}))},
            "doc:MS Word 97", dir.Path("in"), dir);
    const std::vector<TRow> rows = Measure({dir.Path("in/table-first.docx"), dir.Path("in/columns-last.docx"),
                                            dir.Path("in/table-next.docx"), dir.Path("in/table-in-doc.doc"),
                                            dir.Path("in/plain.doc")},
                                           dir);
    ExpectKept(rows);
    ASSERT_EQ(5u, rows.size());
    for (const TRow& row : rows) EXPECT_TRUE(row.merged.Kept()) << row.name << ": " << row.merged.miss;
}

// A source whose pages count from 0, as a Word file's may, after another:
// its header shows the numbers it showed alone, 0 and then 1.
TEST(MergedLook, PagesCountedFromZeroKeepTheirNumbers) {
    TempDir dir;
    Convert({dir.Write("fodt/plain.fodt", Fodt({.body = Lines(3)})),
             dir.Write("fodt/from-zero.fodt",
                       Fodt({.body = R"(<text:p text:style-name="Zero">Page numbers from 0</text:p>)" + Lines(60),
                             .master = R"(<style:header><text:p>Page <text:page-number text:select-page="current">0)"
                                       "</text:page-number></text:p></style:header>",
                             .automatic = R"(<style:style style:name="Zero" style:family="paragraph" style:parent-style-name="Standard" )"
                                          R"(style:master-page-name="Standard"><style:paragraph-properties style:page-number="0"/>)"
                                          "</style:style>"}))},
            "doc:MS Word 97", dir.Path("in"), dir);
    const std::vector<TRow> rows = Measure({dir.Path("in/plain.doc"), dir.Path("in/from-zero.doc")}, dir);
    ExpectKept(rows);
    ASSERT_EQ(2u, rows.size());
    EXPECT_EQ(rows[1].merged.inPlace, rows[1].control.inPlace) << "every run, the page numbers too: " << rows[1].merged.miss;
}

// Lines are measured with the font metrics of the printer where a Word file
// says so, else with the engine's own, and a Word file has one of them: the
// first two sources' are the printer's, the last one's the engine's.
TEST(MergedLook, LinesMeasuredWithTheFirstSourcesMetrics) {
    const auto metrics = [](const char* which) {
        return Fodt({.body = Lines(40),
                     .settings = std::string(R"(<config:config-item config:name="PrinterIndependentLayout" config:type="string">)") +
                                 which + "</config:config-item>"});
    };
    TempDir dir;
    const std::vector<fs::path> flat = {dir.Write("fodt/printer-a.fodt", metrics("disabled")),
                                        dir.Write("fodt/printer-b.fodt", metrics("disabled")),
                                        dir.Write("fodt/engine.fodt", metrics("high-resolution"))};
    Convert(flat, "doc:MS Word 97", dir.Path("in"), dir);
    const std::vector<TRow> rows = Measure({dir.Path("in/printer-a.doc"), dir.Path("in/printer-b.doc"), dir.Path("in/engine.doc")}, dir);
    ExpectKept(rows);
    ASSERT_EQ(3u, rows.size());
    EXPECT_TRUE(rows[1].merged.Kept()) << "the second source, measured as the first: " << rows[1].merged.miss;
    EXPECT_TRUE(rows[2].otherMetrics) << "the last source's metrics are the first's";
}

// A source with a footnote and an endnote after another such: a Word file
// numbers its notes one way throughout and puts all endnotes at its end,
// so the second's notes are numbered on from the first's and both
// sources' endnotes go to the end; the rest of each looks as alone.
TEST(MergedLook, NotesNumberedThroughTheWholeFile) {
    const auto noted = [](const std::string& words) {
        return Fodt({.body = "<text:p>" + words +
                             R"(<text:note text:id="f1" text:note-class="footnote"><text:note-citation>1</text:note-citation>)"
                             "<text:note-body><text:p>Foot of " + words + "</text:p></text:note-body></text:note>"
                             R"( ends<text:note text:id="e1" text:note-class="endnote"><text:note-citation>i</text:note-citation>)"
                             "<text:note-body><text:p>End of " + words + "</text:p></text:note-body></text:note></text:p>" +
                             Lines(3)});
    };
    TempDir dir;
    Convert({dir.Write("fodt/noted-a.fodt", noted("First words")), dir.Write("fodt/noted-b.fodt", noted("Second words"))},
            "doc:MS Word 97", dir.Path("in"), dir);
    const std::vector<TRow> rows = Measure({dir.Path("in/noted-a.doc"), dir.Path("in/noted-b.doc")}, dir);
    ExpectKept(rows);
    ASSERT_EQ(2u, rows.size());
    EXPECT_TRUE(rows[1].notes && !rows[1].merged.Kept()) << "the second source's notes are as alone";
}

// A source with an endnote, then one that fills its page to the last line:
// a Word file's endnotes come at its end, after the last source, and push
// its last lines on to a page of their own.
TEST(MergedLook, EndnotesAfterTheLastSource) {
    TempDir dir;
    const std::string noted = R"(<text:p>Noted<text:note text:id="e1" text:note-class="endnote"><text:note-citation>i</text:note-citation>)"
                              "<text:note-body><text:p>End of the noted source</text:p></text:note-body></text:note></text:p>";
    Convert({dir.Write("fodt/noted.fodt", Fodt({.body = noted})),
             dir.Write("fodt/filled.fodt", Fodt({.defaults = R"(<style:paragraph-properties fo:line-height="1cm"/>)",
                                                 .body = Lines(27),
                                                 .margins = R"(fo:margin-top="1.25cm" fo:margin-bottom="1.25cm")"}))},
            "doc:MS Word 97", dir.Path("in"), dir);
    const std::vector<TRow> rows = Measure({dir.Path("in/noted.doc"), dir.Path("in/filled.doc")}, dir);
    ExpectKept(rows);
    ASSERT_EQ(2u, rows.size());
    EXPECT_TRUE(rows[1].endnotesAfter && !rows[1].merged.Kept()) << "the last source's lines are as alone";
}

// A source whose footnotes are numbered i, ii, iii again on each page. A
// Word file numbers its notes one way, that of the first source with
// notes: after a source with none the source keeps its numbers; after one
// numbered 1, 2, 3 it is numbered on that way, its marks wider or
// narrower, and the flat copy of it alone has no marks to tell them by
// (numbers on a page come with the layout).
TEST(MergedLook, NotesNumberedTheFirstNotedSourcesWay) {
    std::string notes;
    for (const std::string note : {"a", "b", "c"})
        notes += "<text:p>Words on " + note + R"(<text:note text:id=")" + note + R"(" text:note-class="footnote">)" +
                 "<text:note-citation/><text:note-body><text:p>Note on " + note +
                 "</text:p></text:note-body></text:note> and more words after it</text:p>";
    const std::string roman = R"(<text:notes-configuration text:note-class="footnote" style:num-format="i" )"
                              R"(text:start-value="0" text:footnotes-position="page" text:start-numbering-at="page"/>)";
    for (const bool notedFirst : {false, true}) {
        SCOPED_TRACE(notedFirst ? "after a source numbered 1, 2, 3" : "after a source with no notes");
        TempDir dir;
        Convert({dir.Write("fodt/first.fodt", Fodt({.body = notedFirst ? notes : "<text:p>No notes</text:p>"})),
                 dir.Write("fodt/roman.fodt", Fodt({.body = notes, .styles = roman}))},
                "doc:MS Word 97", dir.Path("in"), dir);
        const std::vector<TRow> rows = Measure({dir.Path("in/first.doc"), dir.Path("in/roman.doc")}, dir);
        ExpectKept(rows);
        ASSERT_EQ(2u, rows.size());
        EXPECT_EQ(!notedFirst, rows[1].merged.Kept()) << rows[1].merged.miss;
    }
}

// The sizes of the runs on the line of page that holds text.
std::vector<int> SizesOnLineOf(const std::vector<TPdfRun>& page, const std::string& text) {
    const auto holder = std::find_if(page.begin(), page.end(), [&](const TPdfRun& run) { return run.text.find(text) != std::string::npos; });
    std::vector<int> sizes;
    if (holder == page.end()) return sizes;
    for (const TPdfRun& run : page)
        if (std::abs(run.top - holder->top) <= 1) sizes.push_back(run.size);
    return sizes;
}

// Noted sources after one with no notes, their numbers before the notes'
// text as large as the text (a Word file made by the engine) or raised as
// in the text (one made by Word): merged, each looks so still.
TEST(MergedLook, NoteNumbersKeepTheirLook) {
    const std::string raisedStyles =
        R"(<style:style style:name="Footnote_20_Symbol" style:display-name="Footnote Symbol" style:family="text">)"
        R"(<style:text-properties style:text-position="super 58%"/></style:style>)"
        R"(<text:notes-configuration text:note-class="footnote" text:citation-style-name="Footnote_20_Symbol"/>)";
    for (const bool raised : {false, true}) {
        SCOPED_TRACE(raised ? "raised" : "as large as the text");
        const auto noted = [&](const std::string& words) {
            return Fodt({.body = "<text:p>" + words + R"(<text:note text:id="f1" text:note-class="footnote">)" +
                                 "<text:note-citation>1</text:note-citation><text:note-body><text:p>Foot of " + words +
                                 "</text:p></text:note-body></text:note> ends</text:p>",
                         .styles = raised ? raisedStyles : ""});
        };
        TempDir dir;
        Convert({dir.Write("fodt/plain.fodt", Fodt({.body = "<text:p>No notes</text:p>"})),
                 dir.Write("fodt/first.fodt", noted("First words")), dir.Write("fodt/second.fodt", noted("Second words"))},
                "doc:MS Word 97", dir.Path("in"), dir);
        const fs::path result = dir.Path("merged.doc");
        MergeDocuments({dir.Path("in/plain.doc").string(), dir.Path("in/first.doc").string(), dir.Path("in/second.doc").string()},
                       result.string());
        const auto alone = PdfRunsByPage(Pdf(dir.Path("in/first.doc"), dir), dir);
        const auto merged = PdfRunsByPage(Pdf(result, dir), dir);
        ASSERT_EQ(1u, alone.size());
        ASSERT_EQ(3u, merged.size());
        const std::vector<int> own = SizesOnLineOf(alone[0], "Foot of First words");
        ASSERT_FALSE(own.empty());
        EXPECT_EQ(raised, own != std::vector<int>(own.size(), own.front())) << "alone, the number is raised or not";
        EXPECT_EQ(own, SizesOnLineOf(merged[1], "Foot of First words"));
        EXPECT_EQ(own, SizesOnLineOf(merged[2], "Foot of Second words"));
    }
}

// A Word file whose headings, of named styles spaced above and below, are
// apart by the larger of the two, after a document that adds them: each
// heading given other spacing above keeps its spacing below.
TEST(MergedLook, RespacedParagraphsKeepTheirSpacingBelow) {
    if (!fs::exists(Corpus / "MANIFEST.tsv")) GTEST_SKIP() << "the corpus of Word files is not at " << Corpus;
    TempDir dir;
    Convert({dir.Write("fodt/adds.fodt", Fodt({.body = "<text:p>Spaced by both</text:p>"}))}, "doc:MS Word 97", dir.Path("in"), dir);
    const std::vector<TRow> rows = Measure({dir.Path("in/adds.doc"), Corpus / "more/poi_FloatingPictures.doc"}, dir);
    ExpectKept(rows);
    ASSERT_EQ(2u, rows.size());
    EXPECT_TRUE(rows[1].merged.Kept()) << rows[1].merged.miss;
}

// A list numbered 1., 2. in a list style of its own, as a Word file's come
// from the engine: two such files have the very same one.
std::string NumberedList(const std::vector<const char*>& items) {
    std::string list = R"(<text:list text:style-name="Numbers">)";
    for (const char* item : items) list += std::string("<text:list-item><text:p>") + item + "</text:p></text:list-item>";
    return Fodt({.body = "<text:p>Steps</text:p>" + list + "</text:list><text:p>Done</text:p>",
                 .styles = R"(<text:list-style style:name="Numbers"><text:list-level-style-number text:level="1" )"
                           R"(style:num-format="1" style:num-suffix="."><style:list-level-properties )"
                           R"(text:list-level-position-and-space-mode="label-alignment"><style:list-level-label-alignment )"
                           R"(text:label-followed-by="listtab" text:list-tab-stop-position="1.27cm" fo:text-indent="-0.635cm" )"
                           R"(fo:margin-left="1.27cm"/></style:list-level-properties></text:list-level-style-number></text:list-style>)"});
}

// A Word file whose headings the outline numbers, one of them a Heading 2
// at the third level of the outline's list, numbered 1.1.1 (the engine's
// flat copy of it alone numbers it 1.2).
void WriteOutlineLevels(const TempDir& dir) {
    const std::string w = R"(xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")";
    const auto heading = [](int level) {
        const std::string n = std::to_string(level);
        return R"(<w:style w:type="paragraph" w:styleId="Heading)" + n + R"("><w:name w:val="heading )" + n +
               R"("/><w:pPr><w:numPr><w:ilvl w:val=")" + std::to_string(level - 1) +
               R"("/><w:numId w:val="1"/></w:numPr><w:outlineLvl w:val=")" + std::to_string(level - 1) + R"("/></w:pPr></w:style>)";
    };
    const auto level = [](int at, const char* text, const char* style) {
        return R"(<w:lvl w:ilvl=")" + std::to_string(at) + R"("><w:start w:val="1"/><w:numFmt w:val="decimal"/>)" + style +
               R"(<w:lvlText w:val=")" + text + R"("/></w:lvl>)";
    };
    const auto paragraph = [](const char* style, const char* text, const char* numbering) {
        return std::string(R"(<w:p><w:pPr><w:pStyle w:val=")") + style + R"("/>)" + numbering + "</w:pPr><w:r><w:t>" + text +
               "</w:t></w:r></w:p>";
    };
    WriteDocxParts("docx/outline-levels", "<w:document " + w + "><w:body>" + paragraph("Heading1", "Aims", "") +
                                              paragraph("Heading2", "Scope", "") +
                                              paragraph("Heading2", "Detail", R"(<w:numPr><w:ilvl w:val="2"/><w:numId w:val="1"/></w:numPr>)") +
                                              paragraph("Heading2", "Reach", "") + "</w:body></w:document>",
                   dir, "<w:styles " + w + ">" + heading(1) + heading(2) + "</w:styles>",
                   "<w:numbering " + w + R"(><w:abstractNum w:abstractNumId="0"><w:multiLevelType w:val="multilevel"/>)" +
                       level(0, "%1", R"(<w:pStyle w:val="Heading1"/>)") + level(1, "%1.%2", R"(<w:pStyle w:val="Heading2"/>)") +
                       level(2, "%1.%2.%3", "") + R"(</w:abstractNum><w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num></w:numbering>)");
    ZipFolder(dir.Path("docx/outline-levels"), dir.Path("docx/outline-levels.docx"), dir);
}

// Lists and numbered headings after those of another source numbered just
// as they are: each source's count from 1 as they do alone, and a heading
// keeps its level in the outline's list, in the look and in the numbers
// wvHtml reads from the Word file.
TEST(MergedLook, ListsNumberAsAlone) {
    TempDir dir;
    const std::vector<std::string> names = {"list-a", "list-b", "headings-a", "headings-b", "outline-levels"};
    const std::vector<std::string> fodts = {NumberedList({"Mix", "Bake", "Serve"}), NumberedList({"Wash", "Dry"}),
                                            NumberedHeadings, NumberedHeadings};
    std::vector<fs::path> flat, sources;
    for (size_t i = 0; i < fodts.size(); ++i) flat.push_back(dir.Write("fodt/" + names[i] + ".fodt", fodts[i]));
    WriteOutlineLevels(dir);
    Convert(flat, "doc:MS Word 97", dir.Path("in"), dir);
    Convert({dir.Path("docx/outline-levels.docx")}, "doc:MS Word 97", dir.Path("in"), dir);
    for (const std::string& name : names) sources.push_back(dir.Path("in") / (name + ".doc"));
    const std::vector<TRow> rows = Measure(sources, dir);
    ASSERT_EQ(names.size(), rows.size());
    for (const TRow& row : rows) EXPECT_TRUE(row.merged.Kept()) << row.name << ": " << row.merged.miss;
    std::vector<std::pair<int, std::string>> alone;
    for (const std::string& name : names) {
        const auto items = DocListItems(dir.Path("control") / ("alone-" + name + ".doc"), dir);
        ASSERT_FALSE(items.empty()) << name << " alone has no numbered paragraphs";
        alone.insert(alone.end(), items.begin(), items.end());
    }
    EXPECT_EQ(alone, DocListItems(dir.Path("merged.doc"), dir));
}

// Word files whose text begins in a list, at its second level numbered
// from 3 and at its first: each first paragraph keeps its level and its
// number, first of all and after another source, in the look as the
// engine keeps it alone and in the numbers wvHtml reads from the Word file.
TEST(MergedLook, TextBeginningInAListKeepsItsNumbers) {
    const auto level = [](int at, const char* display) {
        return R"(<text:list-level-style-number text:level=")" + std::to_string(at) + R"(" style:num-suffix="." style:num-format="1" )" +
               display + R"(><style:list-level-properties text:list-level-position-and-space-mode="label-alignment">)" +
               R"(<style:list-level-label-alignment text:label-followed-by="listtab" text:list-tab-stop-position=")" +
               std::to_string(at) + R"(cm" fo:text-indent="-1cm" fo:margin-left=")" + std::to_string(at) +
               R"(cm"/></style:list-level-properties></text:list-level-style-number>)";
    };
    const std::string styles =
        R"(<text:list-style style:name="Levels">)" + level(1, "") + level(2, R"(text:display-levels="2")") + "</text:list-style>";
    const auto nested = [&](const char* words) {
        return Fodt({.body = R"(<text:list text:style-name="Levels"><text:list-item><text:list><text:list-item text:start-value="3">)"
                             "<text:p>" + std::string(words) + "</text:p></text:list-item><text:list-item><text:p>Next of " + words +
                             "</text:p></text:list-item></text:list></text:list-item></text:list><text:p>Below the list</text:p>",
                     .styles = styles});
    };
    TempDir dir;
    Convert({dir.Write("fodt/nested-a.fodt", nested("Deeper first")), dir.Write("fodt/nested-b.fodt", nested("Deeper again")),
             dir.Write("fodt/top-level.fodt",
                       Fodt({.body = R"(<text:list text:style-name="Levels"><text:list-item><text:p>Top first</text:p></text:list-item>)"
                                     "<text:list-item><text:p>Top next</text:p></text:list-item></text:list>",
                             .styles = styles}))},
            "docx", dir.Path("in"), dir);
    Convert({dir.Write("fodt/plain.fodt", Fodt({.body = Lines(3)}))}, "doc:MS Word 97", dir.Path("in"), dir);
    const std::vector<std::string> names = {"nested-a.docx", "plain.doc", "nested-b.docx", "top-level.docx"};
    std::vector<fs::path> sources;
    for (const std::string& name : names) sources.push_back(dir.Path("in") / name);
    const std::vector<TRow> rows = Measure(sources, dir);
    ExpectKept(rows);
    ASSERT_EQ(names.size(), rows.size());
    for (const TRow& row : rows) EXPECT_GE(row.merged.inPlace, row.control.inPlace) << row.name << ": " << row.merged.miss;
    std::vector<std::pair<int, std::string>> alone;
    for (const std::string& name : names) {
        const auto items = DocListItems(dir.Path("control") / ("alone-" + fs::path(name).stem().string() + ".doc"), dir);
        alone.insert(alone.end(), items.begin(), items.end());
    }
    EXPECT_EQ(alone, DocListItems(dir.Path("merged.doc"), dir));
}

// A Word file's heading with two marks for references to it, one over its
// text and one at its start, as files that two programs wrote have them,
// each named by a reference: after another source, both references show
// what they showed alone, the heading's text and its page.
TEST(MergedLook, HeadingsOfTwoMarksKeepTheirReferences) {
    const std::string w = R"(xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")";
    const auto field = [](const std::string& code, const char* shown) {
        return R"(<w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText xml:space="preserve"> )" + code +
               R"( </w:instrText></w:r><w:r><w:fldChar w:fldCharType="separate"/></w:r><w:r><w:t>)" + shown +
               R"(</w:t></w:r><w:r><w:fldChar w:fldCharType="end"/></w:r>)";
    };
    TempDir dir;
    WriteDocxParts("docx/marks",
                   "<w:document " + w + R"(><w:body><w:p><w:r><w:t xml:space="preserve">See </w:t></w:r>)" +
                       field(R"(REF _Toc10 \h)", "Aims") + R"(<w:r><w:t xml:space="preserve"> on page </w:t></w:r>)" +
                       field(R"(PAGEREF __RefHeading__1_363 \h)", "1") +
                       R"(</w:p><w:p><w:pPr><w:outlineLvl w:val="0"/></w:pPr><w:bookmarkStart w:id="1" w:name="_Toc10"/>)"
                       R"(<w:bookmarkStart w:id="2" w:name="__RefHeading__1_363"/><w:bookmarkEnd w:id="2"/><w:r><w:t>Aims</w:t></w:r>)"
                       R"(<w:bookmarkEnd w:id="1"/></w:p><w:p><w:r><w:t>Text of the aims</w:t></w:r></w:p></w:body></w:document>)",
                   dir);
    ZipFolder(dir.Path("docx/marks"), dir.Path("docx/marks.docx"), dir);
    Convert({dir.Path("docx/marks.docx"), dir.Write("fodt/before.fodt", Fodt({.body = Lines(3)}))}, "doc:MS Word 97",
            dir.Path("in"), dir);
    const std::vector<TRow> rows = Measure({dir.Path("in/before.doc"), dir.Path("in/marks.doc")}, dir);
    ExpectKept(rows);
    ASSERT_EQ(2u, rows.size());
    EXPECT_TRUE(rows[1].merged.Kept()) << rows[1].merged.miss;
}

// A field fixed to what it shows, and fields of the document's properties,
// keep what they showed after a Word file, whose properties are not the
// source's.
TEST(MergedLook, FixedFieldsShowWhatTheyShowedAlone) {
    if (!fs::exists(Corpus / "MANIFEST.tsv")) GTEST_SKIP() << "the corpus of Word files is not at " << Corpus;
    TempDir dir;
    Convert({dir.Write("fodt/fixed-author.fodt", FixedAuthor)}, "doc:MS Word 97", dir.Path("in"), dir);
    const std::vector<TRow> rows = Measure({Corpus / "good/simple.doc", dir.Path("in/fixed-author.doc")}, dir);
    ExpectKept(rows);
    ASSERT_EQ(2u, rows.size());
    EXPECT_TRUE(rows[1].merged.Kept()) << rows[1].merged.miss;
}

// Lines numbered in two sources with one between that numbers none: the
// first keeps its numbers, the one between has none, and the last counts
// on from the first (the limit, shown to be all it is off by).
TEST(MergedLook, LineNumbersOfTwoSources) {
    const auto numbered = [](const char* text) {
        return Fodt({.body = std::string("<text:p>") + text + "</text:p><text:p>More of it</text:p>",
                     .styles = NumberedLines});
    };
    TempDir dir;
    Convert({dir.Write("fodt/numbered-a.fodt", numbered("First numbered")), dir.Write("fodt/plain.fodt", Fodt({.body = Lines(3)})),
             dir.Write("fodt/numbered-b.fodt", numbered("Second numbered"))},
            "doc:MS Word 97", dir.Path("in"), dir);
    const std::vector<TRow> rows =
        Measure({dir.Path("in/numbered-a.doc"), dir.Path("in/plain.doc"), dir.Path("in/numbered-b.doc")}, dir);
    ExpectKept(rows);
    ASSERT_EQ(3u, rows.size());
    EXPECT_TRUE(rows[0].merged.Kept()) << rows[0].merged.miss;
    EXPECT_TRUE(rows[1].merged.Kept()) << "the plain source's lines are left out: " << rows[1].merged.miss;
    EXPECT_TRUE(rows[2].numbersLinesAfterAnother);
}

// A chart keeps its categories, legend and data after another source:
// laid out as alone, not empty but for its title.
TEST(MergedLook, ChartsKeepTheirData) {
    if (!fs::exists(Corpus / "MANIFEST.tsv")) GTEST_SKIP() << "the corpus of Word files is not at " << Corpus;
    TempDir dir;
    const std::vector<TRow> rows = Measure({Corpus / "good/simple.doc", Corpus / "more/tika_testWORD_charts.docx"}, dir);
    ExpectKept(rows);
    ASSERT_EQ(2u, rows.size());
    EXPECT_TRUE(rows[1].merged.Kept()) << rows[1].merged.miss;
}

// A document embedded in a source, with a property of its own as a Word
// file gives one, as an object of a .docx and of a .doc: each source goes
// in, with its object as the engine lays it out alone.
TEST(MergedLook, EmbeddedDocumentsWithPropertiesGoIn) {
    TempDir dir;
    const std::string ns = R"(xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
                           R"(xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" )"
                           R"(xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" )"
                           R"(xmlns:xlink="http://www.w3.org/1999/xlink" )"
                           R"(xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" )"
                           R"(xmlns:meta="urn:oasis:names:tc:opendocument:xmlns:meta:1.0" office:version="1.3")";
    const auto content = [&](const std::string& text) {
        return "<office:document-content " + ns + "><office:body><office:text>" + text + "</office:text></office:body></office:document-content>";
    };
    const auto entry = [](const char* path, const char* type) {
        return std::string(R"(<manifest:file-entry manifest:full-path=")") + path + R"(" manifest:media-type=")" + type + R"("/>)";
    };
    dir.Write("odt/mimetype", "application/vnd.oasis.opendocument.text");
    dir.Write("odt/content.xml", content(R"(<text:p>Before the object</text:p><text:p><draw:frame draw:name="Object1" )"
                                         R"(text:anchor-type="as-char" svg:width="3in" svg:height="1in"><draw:object )"
                                         R"(xlink:href="./Object 1" xlink:type="simple" xlink:show="embed" xlink:actuate="onLoad"/>)"
                                         R"(</draw:frame></text:p><text:p>After the object</text:p>)"));
    dir.Write("odt/Object 1/content.xml", content("<text:p>Text of the embedded document</text:p>"));
    dir.Write("odt/Object 1/meta.xml", "<office:document-meta " + ns +
                                           R"(><office:meta><meta:user-defined meta:name="Reviewer">Someone</meta:user-defined>)"
                                           "</office:meta></office:document-meta>");
    dir.Write("odt/META-INF/manifest.xml",
              R"(<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.3">)" +
                  entry("/", "application/vnd.oasis.opendocument.text") + entry("content.xml", "text/xml") +
                  entry("Object 1/", "application/vnd.oasis.opendocument.text") + entry("Object 1/content.xml", "text/xml") +
                  entry("Object 1/meta.xml", "text/xml") + "</manifest:manifest>");
    ZipFolder(dir.Path("odt"), dir.Path("made/embedded.odt"), dir);
    Convert({dir.Path("made/embedded.odt")}, "docx", dir.Path("in"), dir);
    Convert({dir.Path("made/embedded.odt")}, "doc:MS Word 97", dir.Path("made"), dir);
    fs::rename(dir.Path("made/embedded.doc"), dir.Path("in/embedded-in-doc.doc"));
    const std::vector<TRow> rows = Measure({dir.Path("in/embedded.docx"), dir.Path("in/embedded-in-doc.doc")}, dir);
    ExpectKept(rows);
    ASSERT_EQ(2u, rows.size());
    for (const TRow& row : rows) {
        EXPECT_EQ(row.merged.pagesThere, row.merged.pages) << row.name;
        EXPECT_GE(row.merged.inPlace, row.control.inPlace) << row.name << ": " << row.merged.miss;
    }
}

TEST(MergedLook, EveryCorpusFileLooksAsAlone) {
    if (!fs::exists(Corpus / "MANIFEST.tsv")) GTEST_SKIP() << "the corpus of Word files is not at " << Corpus;
    const std::vector<fs::path> sources = ManifestFiles(Corpus, {"good"});
    ASSERT_FALSE(sources.empty());
    TempDir dir;
    ExpectKept(Measure(sources, dir));
}

// Word 97 to 2003 files and newer ones, with headers of several kinds and
// without, Russian and English, tables, pictures, mirrored margins, a form,
// paragraphs spaced by both rules: merged in name order and reversed. scripts/corpus-look takes
// the whole corpus in more orders.
const char* const MixedFolder[] = {
    "good/Bug48075.doc",         "good/DiffFirstPageHeadFoot.doc", "good/simple-table.doc",
    "good/testCroppedPictures.doc", "more/poi_Bug47287.doc",       "more/poi_NoHeadFoot.doc",
    "more/poi_PageSpecificHeadFoot.docx", "more/poi_testPictures.doc", "more/poi_ThreeColHead.docx",
    "more/tika_test_TIKA-1251.doc"};

TEST(MergedLook, MixedCorpusFolderInTwoOrders) {
    if (!fs::exists(Corpus / "MANIFEST.tsv")) GTEST_SKIP() << "the corpus of Word files is not at " << Corpus;
    std::vector<fs::path> files;
    for (const char* file : MixedFolder) files.push_back(Corpus / file);
    SortByName(files);
    TempDir dir;
    const std::vector<TSourceLayout> layouts = LayOut(files, dir);
    std::vector<const TSourceLayout*> order;
    for (const TSourceLayout& layout : layouts) order.push_back(&layout);
    const std::vector<bool> all(order.size(), true);
    std::vector<TRow> rows = MeasureMerge(order, all, dir);
    Print("name order", rows);
    ExpectKept(rows);
    rows = MeasureMerge({order.rbegin(), order.rend()}, all, dir);
    Print("reversed", rows);
    ExpectKept(rows);
}

}  // namespace
