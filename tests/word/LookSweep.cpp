// The whole corpus merged in several orders, each part measured against its
// source alone (see Look.h): in name order, reversed, and each source right
// after one with a header and right after one without. Too long for the
// suite: scripts/corpus-look runs it. QB_LOOK_FOLDERS names the corpus
// folders to take (colon-separated, "good:more" by default).
#include "Look.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace {

namespace fs = std::filesystem;

const fs::path Corpus = QB_CORPUS;

// Flat ODF of a page of text, with a running head when header is given.
std::string Fodt(const std::string& header, const std::string& text) {
    return FlatOdfOpening() + R"(<office:automatic-styles><style:page-layout style:name="P"><style:page-layout-properties fo:page-width="21cm" fo:page-height="29.7cm" fo:margin-top="2cm" fo:margin-bottom="2cm" fo:margin-left="2cm" fo:margin-right="2cm"/><style:header-style><style:header-footer-properties fo:min-height="0cm" fo:margin-bottom="0.5cm"/></style:header-style></style:page-layout></office:automatic-styles>
<office:master-styles><style:master-page style:name="Standard" style:page-layout-name="P">)" +
           (header.empty() ? "" : "<style:header><text:p>" + header + "</text:p></style:header>") +
           R"(</style:master-page></office:master-styles><office:body><office:text><text:p>)" + text +
           "</text:p></office:text></office:body></office:document>";
}

std::vector<fs::path> CorpusFiles() {
    const char* named = std::getenv("QB_LOOK_FOLDERS");
    std::vector<std::string> folders;
    std::istringstream list(named ? named : "good:more");
    for (std::string folder; std::getline(list, folder, ':');) folders.push_back(folder);
    return ManifestFiles(Corpus, folders);
}

// Each source after before, which is not measured.
std::vector<TRow> EachAfter(const TSourceLayout& before, const std::vector<TSourceLayout>& sources, const TempDir& dir) {
    std::vector<const TSourceLayout*> order;
    std::vector<bool> measured;
    for (const TSourceLayout& source : sources) {
        order.insert(order.end(), {&before, &source});
        measured.insert(measured.end(), {false, true});
    }
    return MeasureMerge(order, measured, dir);
}

TEST(LookSweep, CorpusInEveryOrder) {
    ASSERT_TRUE(fs::exists(Corpus / "MANIFEST.tsv")) << "the corpus of Word files is not at " << Corpus;
    TempDir dir;
    const std::vector<fs::path> files = CorpusFiles();
    ASSERT_FALSE(files.empty());
    const std::vector<fs::path> made = {dir.Write("made/with-header.fodt", Fodt("Running head", "After a header")),
                                        dir.Write("made/without-header.fodt", Fodt("", "After no header"))};
    Convert(made, "doc:MS Word 97", dir.Path("in"), dir);
    const std::vector<TSourceLayout> fillers = LayOut({dir.Path("in/with-header.doc"), dir.Path("in/without-header.doc")}, dir);
    const std::vector<TSourceLayout> sources = LayOut(files, dir);
    std::vector<const TSourceLayout*> byName;
    for (const TSourceLayout& source : sources) byName.push_back(&source);
    const std::vector<const TSourceLayout*> reversed(byName.rbegin(), byName.rend());
    const std::vector<bool> all(byName.size(), true);
    const auto measured = [](const char* title, const std::vector<TRow>& rows) {
        Print(title, rows);
        ExpectKept(rows);
    };
    measured("name order", MeasureMerge(byName, all, dir));
    measured("reversed", MeasureMerge(reversed, all, dir));
    measured("each after a source with a header", EachAfter(fillers[0], sources, dir));
    measured("each after a source without one", EachAfter(fillers[1], sources, dir));
}

}  // namespace
