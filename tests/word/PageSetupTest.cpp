// Merged documents keep their own page setup, headers and footers, in the
// saved Word file: the result, converted to PDF by the test's own engine,
// has each source's page sizes in order and each source's header and footer
// text on that source's pages, and catdoc still reads the whole body.
#include "Automation.h"
#include "Documents.h"
#include "Engines.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

const fs::path Corpus = QB_CORPUS;

// A page style of a source made here; "#" in a header or footer stands
// for the page number field.
struct TPageStyle {
    const char* name;
    const char* width;  // ODF lengths
    const char* height;
    const char* header;
    const char* footer;
    const char* firstHeader = "";  // a different header on the style's first page
    const char* leftHeader = "";   // a different header on even pages
    const char* leftMargin = "2.5cm";
    int columns = 1;
};

// Paragraphs of a source. style is a page style the paragraph starts a page
// of, "+" for a plain page break, or "" to go on.
struct TParagraph {
    const char* style;
    const char* text;
    int restart = 0;  // the page number the paragraph's page restarts at
};

std::string Fields(const std::string& text) {
    const size_t at = text.find('#');
    return at == std::string::npos ? text : text.substr(0, at) + "<text:page-number/>" + text.substr(at + 1);
}

std::string Part(const char* element, const char* text) {
    return *text ? "<style:" + std::string(element) + "><text:p>" + Fields(text) + "</text:p></style:" + element + ">" : "";
}

std::string Layout(const TPageStyle& style) {
    const bool landscape = std::stod(style.width) > std::stod(style.height);
    const std::string columns =
        style.columns > 1 ? "<style:columns fo:column-count=\"" + std::to_string(style.columns) + "\" fo:column-gap=\"1cm\"/>" : "";
    return "<style:page-layout style:name=\"L" + std::string(style.name) + "\"><style:page-layout-properties fo:page-width=\"" +
           style.width + "\" fo:page-height=\"" + style.height + "\" style:print-orientation=\"" +
           (landscape ? "landscape" : "portrait") + "\" fo:margin-top=\"2cm\" fo:margin-bottom=\"2cm\" fo:margin-left=\"" +
           style.leftMargin + "\" fo:margin-right=\"2.5cm\">" + columns +
           "</style:page-layout-properties><style:header-style/><style:footer-style/></style:page-layout>";
}

std::string ParagraphStyle(const std::string& name, const std::string& attributes, const std::string& master = "") {
    return "<style:style style:name=\"" + name + "\" style:family=\"paragraph\"" +
           (master.empty() ? "" : " style:master-page-name=\"" + master + "\"") + "><style:paragraph-properties " + attributes +
           "/></style:style>";
}

// Flat ODF: the first style is "Standard", which the engine starts with.
std::string Fodt(const std::vector<TPageStyle>& styles, const std::vector<TParagraph>& paragraphs) {
    std::string automatic = ParagraphStyle("Break", "fo:break-before=\"page\""), masters, body;
    for (const TPageStyle& s : styles) {
        automatic += Layout(s);
        masters += "<style:master-page style:name=\"" + std::string(s.name) + "\" style:page-layout-name=\"L" + s.name +
                   "\">" + Part("header", s.header) + Part("header-left", s.leftHeader) + Part("header-first", s.firstHeader) +
                   Part("footer", s.footer) + (*s.firstHeader ? Part("footer-first", s.footer) : "") + "</style:master-page>";
    }
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        const TParagraph& p = paragraphs[i];
        const std::string kind = p.style;
        std::string style = kind == "+" ? "Break" : "";
        if (style.empty() && !kind.empty()) {
            style = "P" + std::to_string(i);
            automatic += ParagraphStyle(style, p.restart ? "style:page-number=\"" + std::to_string(p.restart) + "\"" : "", kind);
        }
        body += "<text:p" + (style.empty() ? "" : " text:style-name=\"" + style + "\"") + ">" + p.text + "</text:p>";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document "
           "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
           "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
           "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
           "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" office:version=\"1.3\" "
           "office:mimetype=\"application/vnd.oasis.opendocument.text\"><office:automatic-styles>" +
           automatic + "</office:automatic-styles><office:master-styles>" + masters +
           "</office:master-styles><office:body><office:text>" + body + "</office:text></office:body></office:document>";
}

// One page of the result: its size in points, header or footer text it
// shows, and body text that must start at a given distance in points from
// the page's left edge (its margin, or its column).
struct TPage {
    double width, height;
    std::vector<std::string> texts;
    std::vector<std::pair<std::string, int>> starts = {};
};

constexpr double Letter[] = {612, 792}, A4[] = {595.3, 841.9}, A4Landscape[] = {841.9, 595.3};

// A source: made here from page styles and paragraphs, or a corpus file.
struct TSource {
    const char* name;
    std::vector<TPageStyle> styles;
    std::vector<TParagraph> paragraphs;
    std::vector<TPage> pages;
    std::vector<std::string> body;  // text of it catdoc must read, in order
};

TPage Page(const double (&size)[2], std::vector<std::string> texts = {}, std::vector<std::pair<std::string, int>> starts = {}) {
    return {size[0], size[1], std::move(texts), std::move(starts)};
}

const TSource LetterPortrait{"letter.doc",
                             {{"Standard", "21.59cm", "27.94cm", "Letterhead text", ""}},
                             {{"", "Body of the letter"}},
                             {Page(Letter, {"Letterhead text"})},
                             {"Body of the letter"}};
const TSource A4Turned{"landscape.doc",
                       {{"Standard", "29.7cm", "21cm", "", ""}},
                       {{"", "Body turned sideways"}},
                       {Page(A4Landscape)},
                       {"Body turned sideways"}};
// Numbered from 1 as alone, though pages of other documents come before.
const TSource Numbered{"numbered.doc",
                       {{"Standard", "21cm", "29.7cm", "Later heading", "Folio #", "Opening heading"}},
                       {{"", "First numbered page"}, {"+", "Second numbered page"}},
                       {Page(A4, {"Opening heading", "Folio 1"}), Page(A4, {"Later heading", "Folio 2"})},
                       {"First numbered page", "Second numbered page"}};
const TSource TwoSections{"sections.doc",
                          {{"Standard", "21cm", "29.7cm", "Upright part", ""}, {"Turned", "29.7cm", "21cm", "Sideways part", ""}},
                          {{"", "Upright section body"}, {"Turned", "Sideways section body"}},
                          {Page(A4, {"Upright part"}), Page(A4Landscape, {"Sideways part"})},
                          {"Upright section body", "Sideways section body"}};
// A left margin of 5 cm: the body starts 141.7 pt from the edge.
const TSource WideMargin{"margin.doc",
                         {{"Standard", "21cm", "29.7cm", "", "", "", "", "5cm"}},
                         {{"", "Body behind a wide margin"}},
                         {Page(A4, {}, {{"Body behind a wide margin", 142}})},
                         {"Body behind a wide margin"}};
// Two columns 1 cm apart between 2.5 cm margins: the second starts at
// 70.9 + (453.5 - 28.3) / 2 + 28.3 = 311.8 pt. The first paragraph fills
// the left column and goes on in the right one, where the last starts.
// (A column break would do too, but catdoc then drops all before it.)
const std::string Filler = [] {
    std::string words;
    for (int i = 0; i < 600; ++i) words += "filler ";
    return words;
}();
const TSource TwoColumns{"columns.doc",
                         {{"Standard", "21cm", "29.7cm", "", "", "", "", "2.5cm", 2}},
                         {{"", Filler.c_str()}, {"", "Closing words in the right column"}},
                         {Page(A4, {}, {{"filler", 71}, {"Closing words in the right column", 312}})},
                         {"filler", "Closing words in the right column"}};
// Its first page is an odd one in the result, the second an even one.
const TSource OddEven{"oddeven.doc",
                      {{"Standard", "21cm", "29.7cm", "Odd page header", "", "", "Even page header"}},
                      {{"", "Body of the odd page"}, {"+", "Body of the even page"}},
                      {Page(A4, {"Odd page header"}), Page(A4, {"Even page header"})},
                      {"Body of the odd page", "Body of the even page"}};
const TSource Restarted{"restarted.doc",
                        {{"Standard", "21cm", "29.7cm", "", "Sheet #"}, {"Again", "21cm", "29.7cm", "", "Sheet #"}},
                        {{"Again", "Body numbered from one", 1}},
                        {Page(A4, {"Sheet 1"})},
                        {"Body numbered from one"}};
const TSource DiffFirst{"good/DiffFirstPageHeadFoot.doc",
                        {},
                        {},
                        {Page(Letter, {"I am the header on the first page"}),
                         Page(Letter, {"First header column!", "Footer Left"})},
                        {"It has two pages", "This is page two"}};
const TSource Unicode{"good/HeaderFooterUnicode.doc",
                      {},
                      {},
                      {Page(Letter, {"€ euro symbol", "Molière"}), Page(Letter, {"€ euro symbol", "Molière"})},
                      {"Unicode based strings", "The end."}};
const TSource Sections53453{"good/Bug53453Section.doc", {}, {}, {Page(A4)}, {"Section1", "Section2"}};

struct TCase {
    const char* title;
    std::vector<TSource> sources;
};

void PrintTo(const TCase& c, std::ostream* out) { *out << c.title; }

bool FromCorpus(const TSource& s) { return s.styles.empty(); }

std::vector<std::string> MakeSources(const std::vector<TSource>& sources, const TempDir& dir) {
    std::vector<fs::path> flat;
    std::vector<std::string> paths;
    for (const TSource& s : sources) {
        if (FromCorpus(s)) {
            paths.push_back((Corpus / s.name).string());
            continue;
        }
        flat.push_back(dir.Write("fodt/" + fs::path(s.name).stem().string() + ".fodt", Fodt(s.styles, s.paragraphs)));
        paths.push_back(dir.Path("in/" + std::string(s.name)).string());
    }
    if (!flat.empty()) Convert(flat, "doc:MS Word 97", dir.Path("in"), dir);
    return paths;
}

// Each page has its size and its own texts; those of another source's
// pages are not on it.
void ExpectPages(const fs::path& pdf, const std::vector<TSource>& sources, const TempDir& dir) {
    std::vector<TPage> pages;
    std::vector<size_t> owners;
    for (size_t i = 0; i < sources.size(); ++i) {
        pages.insert(pages.end(), sources[i].pages.begin(), sources[i].pages.end());
        owners.resize(pages.size(), i);
    }
    const auto sizes = PdfPageSizes(pdf, static_cast<int>(pages.size()) + 1, dir);
    ASSERT_EQ(pages.size(), sizes.size()) << "pages of the result";
    for (size_t k = 0; k < pages.size(); ++k) {
        EXPECT_NEAR(pages[k].width, sizes[k].first, 1) << "width of page " << k + 1;
        EXPECT_NEAR(pages[k].height, sizes[k].second, 1) << "height of page " << k + 1;
        const std::string text = PdfText(pdf, static_cast<int>(k) + 1, dir);
        const auto runs = PdfRuns(pdf, static_cast<int>(k) + 1, dir);
        for (const auto& [body, left] : pages[k].starts) {
            const auto run = std::find_if(runs.begin(), runs.end(), [&](const TPdfRun& r) { return r.text.find(body) == 0; });
            if (run == runs.end()) {
                ADD_FAILURE() << body << " not on page " << k + 1;
            } else {
                EXPECT_NEAR(left, run->left, 3) << body << " on page " << k + 1;
            }
        }
        for (size_t other = 0; other < pages.size(); ++other) {
            for (const std::string& marker : pages[other].texts) {
                if (other == k) {
                    EXPECT_NE(std::string::npos, text.find(marker)) << marker << " not on page " << k + 1 << ":\n" << text;
                } else if (owners[other] != owners[k]) {
                    EXPECT_EQ(std::string::npos, text.find(marker)) << marker << " leaked onto page " << k + 1;
                }
            }
        }
    }
}

class PageSetup : public ::testing::TestWithParam<TCase> {};

INSTANTIATE_TEST_SUITE_P(PageSetup, PageSetup,
                         ::testing::Values(TCase{"MadeHere", {LetterPortrait, A4Turned, Numbered, TwoSections}},
                                           TCase{"MadeHereLayouts", {WideMargin, TwoColumns, OddEven, Restarted}},
                                           TCase{"WordFiles", {DiffFirst, LetterPortrait, Unicode, Sections53453, A4Turned}}),
                         [](const auto& info) { return std::string(info.param.title); });

TEST_P(PageSetup, EachDocumentKeepsItsPagesHeadersAndFooters) {
    const std::vector<TSource>& sources = GetParam().sources;
    if (std::any_of(sources.begin(), sources.end(), FromCorpus) && !fs::exists(Corpus))
        GTEST_SKIP() << "the corpus of Word files is not at " << Corpus;
    TempDir dir;
    const fs::path result = dir.Path("merged.doc");
    MergeDocuments(MakeSources(sources, dir), result.string());

    std::vector<std::string> body;
    for (const TSource& s : sources) body.insert(body.end(), s.body.begin(), s.body.end());
    ExpectInOrder(body, DocText(result, dir));
    ExpectPages(Pdf(result, dir), sources, dir);
}

}  // namespace
