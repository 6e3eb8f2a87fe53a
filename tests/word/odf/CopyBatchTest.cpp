// Copies gathered into one insertion, read back from the package written:
// each keeps apart what one import would otherwise pair across copies,
// what they share is defined once, and the closing paragraph between two
// goes as a separate insertion's would.
#include "Fodt.h"
#include "Package.h"
#include "TempDir.h"

#include "odf/CopyBatch.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The combined document's parts, as the engine would read them.
struct TBatched {
    pugi::xml_document contentXml, stylesXml;
    pugi::xml_node content, styles;

    explicit TBatched(const TCopyBatch& batch) {
        const TempDir folder;
        const auto package = folder.Path("batch.odt");
        batch.Write(package.string());
        EXPECT_TRUE(contentXml.load_string(Entry(package, "content.xml").c_str()));
        EXPECT_TRUE(stylesXml.load_string(Entry(package, "styles.xml").c_str()));
        content = contentXml.child("office:document-content");
        styles = stylesXml.child("office:document-styles");
    }
};

void Add(TCopyBatch& batch, const TFodtParts& parts, TTextEdges edges = {}, uintmax_t size = 1000) {
    auto copy = ReadFodt(parts);
    ASSERT_TRUE(TCopyBatch::Takes(*copy)) << FodtText(parts);
    batch.Add(std::move(copy), edges, size);
}

// A copy whose paragraph and automatic style are marked, on a font of
// that definition, and another font the same in every copy.
TFodtParts Marked(const char* mark, const char* family) {
    const std::string m = mark;
    return {.fonts = std::string(R"(<style:font-face style:name="Main" svg:font-family=")") + family + R"("/>)" +
                     R"(<style:font-face style:name="Serif" svg:font-family="Liberation Serif"/>)",
            .styles = R"(<style:style style:name="Standard" style:family="paragraph"/>)",
            .automatic = R"(<style:style style:name="P1" style:family="paragraph" style:parent-style-name="Standard">)"
                         R"(<style:text-properties style:font-name="Main" fo:color=")" + m + R"("/></style:style>)",
            .text = R"(<text:p text:style-name="P1">)" + m + "</text:p><text:p/>"};
}

// Each copy's paragraph keeps its own automatic style and font, though
// both copies named them alike.
TEST(CopyBatchTest, AutomaticStylesAndFontsKeptApart) {
    TCopyBatch batch;
    Add(batch, Marked("#111111", "Arial"));
    Add(batch, Marked("#222222", "Arial Narrow"));
    Add(batch, Marked("#333333", "Arial"));
    const TBatched read(batch);
    for (const auto& [mark, family] : {std::pair{"#111111", "Arial"}, {"#222222", "Arial Narrow"}, {"#333333", "Arial"}}) {
        const std::string paragraph = std::string("office:body/office:text/text:p[text()='") + mark + "']";
        const std::string style = Selected(read.content, (paragraph + "/@text:style-name").c_str());
        const std::string styleXpath = "office:automatic-styles/style:style[@style:name='" + style + "']";
        EXPECT_EQ(Count(read.content, styleXpath.c_str()), 1u) << mark << ": " << style;
        EXPECT_EQ(Selected(read.content, (styleXpath + "/style:text-properties/@fo:color").c_str()), mark) << style;
        const std::string font = Selected(read.content, (styleXpath + "/style:text-properties/@style:font-name").c_str());
        const std::string face = "office:font-face-decls/style:font-face[@style:name='" + font + "']/@svg:font-family";
        EXPECT_EQ(Selected(read.content, face.c_str()), family) << mark << ": font " << font;
    }
    EXPECT_EQ(Count(read.content, "office:font-face-decls/style:font-face[@svg:font-family='Liberation Serif']"), 1u);
    EXPECT_EQ(Count(read.content, "office:font-face-decls/style:font-face[@svg:font-family='Arial']"), 1u);
    // Named styles are the same by then: the first stands.
    EXPECT_EQ(Count(read.styles, "office:styles/style:style[@style:name='Standard']"), 1u);
}

struct TPairedCase {
    const char* what;
    const char* text;  // with "X" for the name paired
    std::vector<const char*> attributes;  // xpaths of the attributes that hold it
};

void PrintTo(const TPairedCase& c, std::ostream* out) { *out << c.what; }

class CopyBatchPairsTest : public testing::TestWithParam<TPairedCase> {};

// Within each copy the pair keeps one name; across copies the names differ.
TEST_P(CopyBatchPairsTest, PairedNamesKeptApart) {
    const TPairedCase& c = GetParam();
    TCopyBatch batch;
    for (int copy = 0; copy < 2; ++copy) Add(batch, {.text = std::string("<text:p>") + c.text + "</text:p><text:p/>"});
    const TBatched read(batch);
    std::vector<std::string> first, second;
    for (const char* xpath : c.attributes) {
        const pugi::xpath_node_set found = read.content.select_nodes(xpath);
        ASSERT_EQ(found.size(), 2u) << c.what << ": " << xpath << "\n" << Xml(read.content);
        first.push_back(found[0].attribute().value());
        second.push_back(found[1].attribute().value());
    }
    for (size_t i = 1; i < c.attributes.size(); ++i) {
        EXPECT_EQ(first[i], first[0]) << c.what << ": " << c.attributes[i];
        EXPECT_EQ(second[i], second[0]) << c.what << ": " << c.attributes[i];
    }
    EXPECT_NE(first[0], second[0]) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, CopyBatchPairsTest, testing::Values(
    TPairedCase{"a note and a reference to it",
                R"(<text:note text:id="X" text:note-class="footnote"><text:note-body><text:p>n</text:p></text:note-body></text:note>)"
                R"(<text:note-ref text:note-class="footnote" text:reference-format="text" text:ref-name="X">1</text:note-ref>)",
                {"//text:note/@text:id", "//text:note-ref/@text:ref-name"}},
    TPairedCase{"a sequence field and a reference to it",
                R"(<text:sequence text:ref-name="X" text:name="Table" text:formula="ooow:Table+1">1</text:sequence>)"
                R"(<text:sequence-ref text:ref-name="X" text:reference-format="value">1</text:sequence-ref>)",
                {"//text:sequence/@text:ref-name", "//text:sequence-ref/@text:ref-name"}},
    TPairedCase{"an annotation's start and end",
                R"(<office:annotation office:name="X"><text:p>c</text:p></office:annotation>a<office:annotation-end office:name="X"/>)",
                {"//office:annotation/@office:name", "//office:annotation-end/@office:name"}},
    TPairedCase{"an index mark's start and end",
                R"(<text:alphabetical-index-mark-start text:id="X" text:string-value="k"/>w<text:alphabetical-index-mark-end text:id="X"/>)",
                {"//text:alphabetical-index-mark-start/@text:id", "//text:alphabetical-index-mark-end/@text:id"}},
    TPairedCase{"a list and the one that continues it",
                R"(a</text:p><text:list xml:id="X"><text:list-item><text:p>i</text:p></text:list-item></text:list>)"
                R"(<text:list text:continue-list="X"><text:list-item><text:p>j</text:p></text:list-item></text:list><text:p>)",
                {"//text:list/@xml:id", "//text:list/@text:continue-list"}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// What copies share is declared once: a sequence by its name (which its
// fields keep), fonts and styles by theirs, before the text; the forms
// element and namespaces of the first stand, another's namespaces join.
TEST(CopyBatchTest, SharedDeclarationsOnce) {
    const auto copy = [](const char* decls, const char* namespaces) {
        return TFodtParts{.text = std::string(R"(<office:forms form:automatic-focus="false"/><text:sequence-decls>)") + decls +
                                  R"(</text:sequence-decls><text:p><text:sequence text:name="Table" text:formula="ooow:Table+1">1</text:sequence></text:p><text:p/>)",
                          .namespaces = namespaces};
    };
    TCopyBatch batch;
    Add(batch, copy(R"(<text:sequence-decl text:level="0" text:name="Table"/>)",
                    R"(xmlns:form="urn:oasis:names:tc:opendocument:xmlns:form:1.0")"));
    Add(batch, copy(R"(<text:sequence-decl text:level="0" text:name="Table"/><text:sequence-decl text:level="0" text:name="Drawing"/>)",
                    R"(xmlns:form="urn:oasis:names:tc:opendocument:xmlns:form:1.0" xmlns:loext="urn:org:documentfoundation:names:experimental:office:xmlns:loext:1.0")"));
    const TBatched read(batch);
    const pugi::xml_node text = read.content.child("office:body").child("office:text");
    EXPECT_EQ(Count(text, "office:forms"), 1u) << Xml(text);
    EXPECT_EQ(Count(text, "text:sequence-decls"), 1u) << Xml(text);
    EXPECT_EQ(Count(text, "text:sequence-decls/text:sequence-decl[@text:name='Table']"), 1u) << Xml(text);
    EXPECT_EQ(Count(text, "text:sequence-decls/text:sequence-decl[@text:name='Drawing']"), 1u) << Xml(text);
    EXPECT_EQ(Count(text, "text:sequence-decls/preceding-sibling::text:p"), 0u) << Xml(text);
    EXPECT_EQ(Count(text, "//text:sequence[@text:name='Table']"), 2u) << Xml(text);
    EXPECT_STRNE(read.content.attribute("xmlns:loext").value(), "");
}

// The empty closing paragraph of one copy goes as the next goes into it,
// unless the one ends in a table and the next starts enclosed, as a table
// after a table keeps the paragraph between them; behind a section's last
// paragraph, which breaks the page, it goes too. The edges are the outer
// ones.
TEST(CopyBatchTest, ClosingParagraphBetweenCopies) {
    for (const TTextEnd firstEnds : {TTextEnd::Paragraph, TTextEnd::Section, TTextEnd::Table})
        for (const bool secondStarts : {false, true}) {
            TCopyBatch batch;
            Add(batch, {.text = "<text:p>one</text:p><text:p/>"}, {.enclosedStart = true, .end = firstEnds});
            Add(batch, {.text = "<text:p>two</text:p><text:p/>"}, {.enclosedStart = secondStarts, .end = TTextEnd::Section});
            const TBatched read(batch);
            const size_t kept = firstEnds == TTextEnd::Table && secondStarts ? 1 : 0;
            EXPECT_EQ(Count(read.content, "office:body/office:text/text:p[not(node())]"), 1 + kept)
                << static_cast<int>(firstEnds) << secondStarts << "\n" << Xml(read.content);
            EXPECT_TRUE(batch.Edges().enclosedStart);
            EXPECT_EQ(batch.Edges().end, TTextEnd::Section);
        }
}

// A copy beginning in a list follows the one before with no join to take:
// the empty paragraph of its own in front of the list goes.
TEST(CopyBatchTest, NoJoinToTakeBetweenCopies) {
    TCopyBatch batch;
    Add(batch, {.text = "<text:p>one</text:p><text:p/>"}, {});
    Add(batch, {.text = "<text:p/><text:list><text:list-item><text:p>two</text:p></text:list-item></text:list><text:p/>"},
        {.joinTaken = true});
    const TBatched read(batch);
    EXPECT_EQ(Count(read.content, "office:body/office:text/text:p[not(node())]"), 1u) << Xml(read.content);
    EXPECT_EQ(Count(read.content, "office:body/office:text/text:p[1][.='one']"), 1u) << Xml(read.content);
}

// A batch brings tracked changes to make again when any of its copies does.
TEST(CopyBatchTest, MarkedChangesOfAnyCopy) {
    for (const bool first : {false, true})
        for (const bool second : {false, true}) {
            TCopyBatch batch;
            Add(batch, {.text = "<text:p>one</text:p><text:p/>"}, {.markedChanges = first});
            Add(batch, {.text = "<text:p>two</text:p><text:p/>"}, {.markedChanges = second});
            EXPECT_EQ(batch.Edges().markedChanges, first || second) << first << second;
        }
}

TEST(CopyBatchTest, TakesOnlyWhatItKeepsApart) {
    const struct {
        const char* what;
        TFodtParts parts;
        bool takes;
    } cases[] = {
        {"paragraphs, lists, tables, sections", {.text = R"(<text:p>a</text:p><text:list><text:list-item><text:p>b</text:p></text:list-item></text:list>
<table:table><table:table-row><table:table-cell/></table:table-row></table:table><text:section text:name="S"/><text:soft-page-break/>)"}, true},
        {"declarations and empty forms", {.text = R"(<office:forms/><text:sequence-decls/><text:variable-decls/><text:user-field-decls/><text:p/>)"}, true},
        {"styles, drawing items, settings", {.styles = R"(<style:default-style style:family="paragraph"/><draw:gradient draw:name="g"/>
<text:notes-configuration text:note-class="footnote"/><text:outline-style style:name="Outline"/><style:style style:name="S" style:family="paragraph"/>)"}, true},
        {"images in frames", {.text = R"(<text:p><draw:frame><draw:image/></draw:frame></text:p>)"}, true},
        {"tracked changes", {.text = R"(<text:tracked-changes/><text:p>a</text:p>)"}, false},
        {"a change mark", {.text = R"(<text:p><text:change-start text:change-id="c"/>a</text:p>)"}, false},
        {"a form", {.text = R"(<office:forms><form:form/></office:forms><text:p/>)"}, false},
        {"a control", {.text = R"(<text:p><draw:control draw:control="c"/></text:p>)"}, false},
        {"an embedded object", {.text = R"(<text:p><draw:frame><draw:object/></draw:frame></text:p>)"}, false},
        {"an OLE object", {.text = R"(<text:p><draw:frame><draw:object-ole/></draw:frame></text:p>)"}, false},
        {"a DDE field", {.text = R"(<text:p><text:dde-connection text:connection-name="d">v</text:dde-connection></text:p>)"}, false},
        {"chained frames", {.text = R"(<text:p><draw:frame><draw:text-box draw:chain-next-name="F2"/></draw:frame></text:p>)"}, false},
        {"a list numbered on from the last", {.text = R"(<text:list text:continue-numbering="true"><text:list-item><text:p/></text:list-item></text:list>)"}, false},
        {"unknown text", {.text = R"(<text:p/><text:unknown-block/>)"}, false},
        {"an unknown item in the styles", {.styles = R"(<style:presentation-page-layout style:name="L"/>)"}, false},
        {"an unknown automatic item", {.automatic = R"(<text:unknown-style/>)"}, false},
        {"an unknown master item", {.masters = R"(<style:handout-master/>)"}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(TCopyBatch::Takes(*ReadFodt(c.parts)), c.takes) << c.what;
}

// Gathering stops at a count and at a size, whichever comes first.
TEST(CopyBatchTest, FullBoundsWhatIsGathered) {
    constexpr uintmax_t MiB = 1 << 20;
    const struct {
        int copies;
        uintmax_t size;
        bool full;
    } cases[] = {{39, 1000, false}, {40, 1000, true}, {1, 32 * MiB - 1, false}, {1, 32 * MiB, true}, {2, 16 * MiB, true}};
    for (const auto& c : cases) {
        TCopyBatch batch;
        for (int i = 0; i < c.copies; ++i) Add(batch, {.text = "<text:p>a</text:p><text:p/>"}, {}, c.size);
        EXPECT_EQ(batch.Full(), c.full) << c.copies << " of " << c.size;
        batch.Clear();
        EXPECT_TRUE(batch.Empty());
        EXPECT_FALSE(batch.Full());
    }
}

}  // namespace
