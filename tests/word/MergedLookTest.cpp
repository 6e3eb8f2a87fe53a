// Each part of a merged result looks as its source does alone: the result
// and the sources, each converted to PDF by the test's own engine, have the
// same pages, page sizes and text runs (same text, font and size, within
// 1 pt of the same place). Where the engine does not keep a source even
// when it converts that one on its own to .doc and back, the merge is not
// held to it: that control is measured and printed beside the merge.
#include "Documents.h"
#include "Engines.h"
#include "ScopedEnv.h"
#include "TempDir.h"
#include "XServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>

namespace {

namespace fs = std::filesystem;

const fs::path Corpus = QB_CORPUS;

struct TPdfDocument {
    std::vector<std::pair<double, double>> sizes;
    std::vector<std::vector<TPdfRun>> runs;  // per page
    size_t Pages() const { return sizes.size(); }
};

TPdfDocument ReadPdf(const fs::path& pdf, const TempDir& dir) {
    TPdfDocument document{PdfPageSizes(pdf, 100000, dir), {}};
    for (size_t page = 1; page <= document.Pages(); ++page) document.runs.push_back(PdfRuns(pdf, static_cast<int>(page), dir));
    return document;
}

bool SameRun(const TPdfRun& a, const TPdfRun& b) {
    return a.text == b.text && a.font == b.font && a.size == b.size && std::abs(a.left - b.left) <= 1 &&
           std::abs(a.top - b.top) <= 1;
}

std::string Describe(const TPdfRun& run) {
    return "\"" + run.text + "\" " + run.font + " " + std::to_string(run.size) + " at " + std::to_string(run.left) + "," +
           std::to_string(run.top);
}

// The runs of one page that another has too, each matched once; the first
// that it has not, and where its text is there, go to miss.
int InPlace(const std::vector<TPdfRun>& page, std::vector<TPdfRun> other, std::string& miss) {
    int found = 0;
    for (const TPdfRun& run : page) {
        const auto same = std::find_if(other.begin(), other.end(), [&](const TPdfRun& r) { return SameRun(run, r); });
        if (same != other.end()) {
            ++found;
            other.erase(same);
            continue;
        }
        if (!miss.empty()) continue;
        const auto text = std::find_if(other.begin(), other.end(), [&](const TPdfRun& r) { return r.text == run.text; });
        miss = Describe(run) + (text == other.end() ? " is not there" : " is there as " + Describe(*text));
    }
    return found;
}

// The runs of one page whose text another has anywhere.
int Shared(const std::vector<TPdfRun>& page, const std::vector<TPdfRun>& other) {
    return static_cast<int>(std::count_if(page.begin(), page.end(), [&](const TPdfRun& run) {
        return std::any_of(other.begin(), other.end(), [&](const TPdfRun& r) { return r.text == run.text; });
    }));
}

// How a source's pages look in a document holding it from page first
// (counted from 0) up to, not including, page end.
struct TLook {
    size_t pages = 0, pagesThere = 0;
    bool sameSizes = true;
    int runs = 0, inPlace = 0;
    // In place once the runs of each even page are moved sideways by the
    // distance that puts most of them in place.
    int inPlaceMirrored = 0;
    // In place once the runs of each page are moved down (or up) by the
    // distance that puts most of them in place.
    int inPlaceLowered = 0;
    std::string miss;  // the first run not in place

    bool Kept() const { return pages == pagesThere && sameSizes && inPlace * 100 >= runs * 95; }
    // Kept but for margins mirrored on even pages: mirror margins belong to
    // a whole Word document, so an earlier source's mirror the later ones.
    bool MirroredOnly() const {
        return !Kept() && pages == pagesThere && sameSizes && inPlaceMirrored * 100 >= runs * 95;
    }
};

// The distance, sideways or down, that moves most of page's runs onto
// other's.
int Shift(const std::vector<TPdfRun>& page, const std::vector<TPdfRun>& other, bool sideways) {
    std::map<int, int> votes;
    for (const TPdfRun& run : page)
        for (const TPdfRun& r : other)
            if (r.text == run.text && r.font == run.font && r.size == run.size &&
                std::abs(sideways ? r.top - run.top : r.left - run.left) <= 1)
                ++votes[sideways ? r.left - run.left : r.top - run.top];
    const auto best = std::max_element(votes.begin(), votes.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    return best == votes.end() ? 0 : best->first;
}

// The runs of page in place on other once all are moved by Shift.
int InPlaceMoved(std::vector<TPdfRun> page, const std::vector<TPdfRun>& other, bool sideways) {
    const int shift = Shift(page, other, sideways);
    for (TPdfRun& run : page) (sideways ? run.left : run.top) += shift;
    std::string ignored;
    return InPlace(page, other, ignored);
}

TLook Compare(const TPdfDocument& alone, const TPdfDocument& there, size_t first, size_t end) {
    TLook look;
    look.pages = alone.Pages();
    look.pagesThere = end - first;
    for (size_t page = 0; page < alone.Pages(); ++page) {
        look.runs += static_cast<int>(alone.runs[page].size());
        if (first + page >= end) {
            look.sameSizes = false;
            continue;
        }
        const auto& [width, height] = there.sizes[first + page];
        look.sameSizes = look.sameSizes && std::abs(width - alone.sizes[page].first) <= 1 &&
                         std::abs(height - alone.sizes[page].second) <= 1;
        const int inPlace = InPlace(alone.runs[page], there.runs[first + page], look.miss);
        look.inPlace += inPlace;
        // Even pages by the source's own numbers, which start at 1.
        look.inPlaceMirrored += page % 2 ? InPlaceMoved(alone.runs[page], there.runs[first + page], true) : inPlace;
        look.inPlaceLowered += InPlaceMoved(alone.runs[page], there.runs[first + page], false);
    }
    return look;
}

// Where each source starts in the merged result: after the pages of the
// one before, unless one of the next few pages has more of its first
// page's text (a source that gained or lost pages).
std::vector<size_t> Starts(const std::vector<TPdfDocument>& sources, const TPdfDocument& merged) {
    std::vector<size_t> starts = {0};
    for (size_t i = 1; i < sources.size(); ++i) {
        const size_t expected = starts.back() + sources[i - 1].Pages();
        const auto score = [&](size_t page) {
            return page < merged.Pages() && sources[i].Pages() ? Shared(sources[i].runs[0], merged.runs[page]) : -1;
        };
        size_t best = expected;
        for (size_t page = starts.back() + 1; page <= expected + 3; ++page)
            if (score(page) > score(best)) best = page;
        starts.push_back(std::min(best, merged.Pages()));
    }
    return starts;
}

struct TRow {
    std::string name;
    TLook merged, control;
};

std::string Cell(const TLook& look) {
    char text[64];
    std::snprintf(text, sizeof text, "%zu/%zu%s %d/%d", look.pages, look.pagesThere, look.sameSizes ? "" : "*",
                  look.inPlace, look.runs);
    return text;
}

void Print(const std::vector<TRow>& rows) {
    std::printf("%-28s %-22s %-22s\n", "source", "merged: pages runs", "alone via .doc: pages runs");
    TLook total;
    for (const TRow& row : rows) {
        std::printf("%-28s %-22s %-22s%s\n", row.name.c_str(), Cell(row.merged).c_str(), Cell(row.control).c_str(),
                    !row.control.Kept()       ? "  (the engine does not keep it)"
                    : row.merged.MirroredOnly() ? "  (even pages mirrored by an earlier source's mirror margins)"
                                                : "");
        total.runs += row.merged.runs;
        total.inPlace += row.merged.inPlace;
    }
    std::printf("runs in place in the merge: %d/%d (* page sizes differ)\n", total.inPlace, total.runs);
    std::fflush(stdout);
}

// Merges sources in one run as the merge run does and measures each part
// against its source alone, and each source alone against itself after
// the engine converted it to .doc on its own.
std::vector<TRow> Measure(const std::vector<fs::path>& sources, const TempDir& dir, bool visible = false) {
    const fs::path result = dir.Path("merged.doc");
    std::vector<std::string> paths;
    for (const fs::path& source : sources) paths.push_back(source.string());
    MergeDocuments(paths, result.string(), visible);
    Convert(sources, "pdf", dir.Path("alone"), dir);
    // Under another name, as the merge gives the file a name of its own:
    // a field showing the file's name is not kept either way.
    std::vector<fs::path> renamed, controls;
    for (const fs::path& source : sources) {
        renamed.push_back(dir.Path("renamed") / ("alone-" + source.filename().string()));
        fs::create_directories(renamed.back().parent_path());
        fs::copy_file(source, renamed.back(), fs::copy_options::overwrite_existing);
        controls.push_back(dir.Path("control") / renamed.back().filename());
    }
    Convert(renamed, "doc:MS Word 97", dir.Path("control"), dir);
    Convert(controls, "pdf", dir.Path("control-pdf"), dir);

    std::vector<TPdfDocument> alone, control;
    for (const fs::path& source : sources) {
        const std::string pdf = source.stem().string() + ".pdf";
        alone.push_back(ReadPdf(dir.Path("alone") / pdf, dir));
        control.push_back(ReadPdf(dir.Path("control-pdf") / ("alone-" + pdf), dir));
    }
    const TPdfDocument merged = ReadPdf(Pdf(result, dir), dir);
    std::vector<size_t> starts = Starts(alone, merged);
    starts.push_back(merged.Pages());
    std::vector<TRow> rows;
    for (size_t i = 0; i < sources.size(); ++i)
        rows.push_back({sources[i].filename().string(), Compare(alone[i], merged, starts[i], starts[i + 1]),
                        Compare(alone[i], control[i], 0, control[i].Pages())});
    Print(rows);
    return rows;
}

// Sources of the corpus that a Word file cannot hold as alone after those
// before them in the folder, and why. Each is checked to be off by just
// that: its text in place once moved down as a whole.
const std::map<std::string, const char*> WordLimits = {
    {"testCroppedPictures.doc",
     "no header of its own after sources with one: a Word section shows the header before it, so the DOC export "
     "writes an empty header, a line high, which moves the text down"},
};

void ExpectKept(const std::vector<TRow>& rows) {
    for (const TRow& row : rows) {
        if (!row.control.Kept() || row.merged.MirroredOnly()) continue;
        if (const auto limit = WordLimits.find(row.name); limit != WordLimits.end()) {
            EXPECT_FALSE(row.merged.Kept()) << row.name << " is kept now: " << limit->second;
            EXPECT_GE(row.merged.inPlaceLowered * 100, row.merged.runs * 95) << row.name << ": not just " << limit->second;
            std::printf("%s: %s\n", row.name.c_str(), limit->second);
            continue;
        }
        EXPECT_EQ(row.merged.pages, row.merged.pagesThere) << row.name << ": pages in the merge";
        EXPECT_TRUE(row.merged.sameSizes) << row.name << ": page sizes in the merge";
        EXPECT_GE(row.merged.inPlace * 100, row.merged.runs * 95)
            << row.name << ": " << row.merged.inPlace << " of " << row.merged.runs << " text runs in place; "
            << row.merged.miss;
    }
}

// Flat ODF of a source made here: its default paragraph style's
// properties, then its body.
std::string Fodt(const std::string& defaults, const std::string& body) {
    return FlatOdfOpening() + R"(<office:styles><style:default-style style:family="paragraph">)" +
           defaults + R"(</style:default-style></office:styles>
<office:automatic-styles><style:style style:name="Spaced" style:family="paragraph"><style:paragraph-properties fo:margin-top="1cm" fo:margin-bottom="1cm"/></style:style></office:automatic-styles>
<office:body><office:text>)" +
           body + "</office:text></office:body></office:document>";
}

const std::string Table = R"(<table:table table:name="T"><table:table-column table:number-columns-repeated="2"/>
<table:table-row><table:table-cell><text:p>cell-a1</text:p></table:table-cell><table:table-cell><text:p>cell-b1</text:p></table:table-cell></table:table-row>
</table:table>)";

// Sources that show each way a part lost its look: one that ends spaced
// wide, which the next one's first paragraph must not take; one beginning
// with a table; one whose defaults make it right-to-left, right-aligned
// and Hebrew; one whose bare tabs fall every 2 cm where the others' fall
// every 1.25 cm; one beginning with a table of contents, titled; one
// beginning and ending in a section.
const std::pair<const char*, std::string> MadeSources[] = {
    {"spaced.doc", Fodt("", R"(<text:p>Opening words</text:p><text:p text:style-name="Spaced">Spaced words</text:p>)")},
    {"table-first.doc", Fodt("", Table + "<text:p>Below the table</text:p>")},
    {"hebrew.doc", Fodt(R"(<style:paragraph-properties style:writing-mode="rl-tb" fo:text-align="end"/>)"
                        R"(<style:text-properties style:language-complex="he" style:country-complex="IL"/>)",
                        "<text:p>שלום עולם</text:p><text:p>עוד שורה</text:p>")},
    {"tabs.doc", Fodt(R"(<style:paragraph-properties style:tab-stop-distance="2cm"/>)",
                      "<text:p>a<text:tab/>b<text:tab/>c<text:tab/>d</text:p><text:p>Tabbed words</text:p>")},
    {"contents.doc",
     Fodt("", R"(<text:table-of-content text:name="Contents"><text:table-of-content-source text:outline-level="1">)"
              R"(<text:index-title-template>Contents</text:index-title-template></text:table-of-content-source>)"
              R"(<text:index-body><text:index-title text:name="Contents_Head"><text:p>Contents</text:p></text:index-title>)"
              R"(<text:p>Chapter one<text:tab/>1</text:p></text:index-body></text:table-of-content>)"
              R"(<text:h text:outline-level="1">Chapter one</text:h><text:p>Its text</text:p>)")},
    {"section.doc", Fodt("", R"(<text:section text:name="S"><text:p>In the section</text:p><text:p>Its end</text:p></text:section>)")},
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

TEST(MergedLook, EveryCorpusFileLooksAsAlone) {
    if (!fs::exists(Corpus / "MANIFEST.tsv")) GTEST_SKIP() << "the corpus of Word files is not at " << Corpus;
    std::vector<fs::path> sources;
    std::ifstream manifest(Corpus / "MANIFEST.tsv");
    for (std::string line; std::getline(manifest, line);)
        if (line.rfind("good/", 0) == 0) sources.push_back(Corpus / line.substr(0, line.find('\t')));
    ASSERT_FALSE(sources.empty());
    // In name order, as the merge run takes a folder's files.
    std::sort(sources.begin(), sources.end(), [](const fs::path& a, const fs::path& b) {
        const std::string x = a.filename().string(), y = b.filename().string();
        return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(),
                                            [](char c, char d) { return std::tolower(c) < std::tolower(d); });
    });
    TempDir dir;
    ExpectKept(Measure(sources, dir));
}

}  // namespace
