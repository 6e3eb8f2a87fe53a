// The whole corpus merged in several orders, each part measured against its
// source alone (see Look.h): in name order, reversed, and each source right
// after one with a header and right after one without. Too long for the
// suite: scripts/corpus-look runs it. QB_LOOK_FOLDERS names the corpus
// folders to take (colon-separated, "good:more" by default), or folders of
// Word files anywhere, by their absolute paths.
#include "Look.h"

#include <gtest/gtest.h>

#include "DocumentNames.h"

#include <algorithm>
#include <cctype>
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

// The Word files of a folder: those whose extension begins with "doc".
std::vector<fs::path> WordFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        std::string extension = entry.path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
        if (entry.is_regular_file() && extension.rfind(".doc", 0) == 0 && !IsOpenDocumentMark(entry.path().filename().string()))
            files.push_back(entry.path());
    }
    return files;
}

std::vector<fs::path> CorpusFiles() {
    const char* named = std::getenv("QB_LOOK_FOLDERS");
    std::vector<std::string> folders;
    std::vector<fs::path> files;
    std::istringstream list(named ? named : "good:more");
    for (std::string folder; std::getline(list, folder, ':');) {
        if (fs::path(folder).is_absolute()) {
            const std::vector<fs::path> found = WordFiles(folder);
            files.insert(files.end(), found.begin(), found.end());
        } else {
            folders.push_back(folder);
        }
    }
    const std::vector<fs::path> listed = ManifestFiles(Corpus, folders);
    files.insert(files.end(), listed.begin(), listed.end());
    SortByName(files);
    return files;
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
    TempDir dir;
    const std::vector<fs::path> files = CorpusFiles();
    ASSERT_FALSE(files.empty()) << "no Word files in the folders named (the corpus is read at " << Corpus << ")";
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
