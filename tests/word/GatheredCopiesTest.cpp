// A hidden document gathers its sources' copies to insert them as one.
// When they cannot go in as one, each goes in alone: only a copy that
// cannot go in alone is lost, its failure is told once, naming its source,
// and neither a later call nor the save fails for it.
#include "Documents.h"
#include "TempDir.h"
#include "WordCalls.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// The folder of this process's copies of the document's sources: the one
// whose copy of its first source is there.
fs::path DocumentFolder() {
    for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
        std::error_code unknown;
        const fs::path target = fs::read_symlink(fd.path(), unknown);
        if (unknown || target.filename().string().rfind("quirebind-insert-", 0) != 0) continue;
        for (const auto& document : fs::directory_iterator(target))
            if (fs::exists(document.path() / "1.odt")) return document.path();
    }
    return {};
}

void ZoomToFit(const Variant& word) {
    const Variant pane = OlePropertyGet(OlePropertyGet(word, "ActiveWindow"), "ActivePane");
    OlePropertySet(OlePropertyGet(OlePropertyGet(pane, "View"), "Zoom"), "PageFit", 2);
}

// What becomes of the copy of the second source, besides.
enum class TCopy { Sound, Damaged, Gone };

struct TCase {
    const char* title;
    TCopy second;
};

class GatheredCopies : public ::testing::TestWithParam<TCase> {};

INSTANTIATE_TEST_SUITE_P(GatheredCopies, GatheredCopies,
                         ::testing::Values(TCase{"AllGoInAlone", TCopy::Sound}, TCase{"OneDamaged", TCopy::Damaged},
                                           TCase{"OneGone", TCopy::Gone}),
                         [](const auto& info) { return std::string(info.param.title); });

// The combined package cannot be written, as on a full disk: folders stand
// wherever it could go.
TEST_P(GatheredCopies, ThatCannotGoInAsOneGoInOneByOne) {
    constexpr int Count = 4;
    TempDir dir;
    std::vector<std::pair<std::string, std::string>> specs;
    std::vector<std::string> markers;
    for (int i = 1; i <= Count; ++i) {
        markers.push_back("gathered-" + std::to_string(i));
        specs.emplace_back(std::to_string(i) + ".doc", "<p>" + markers.back() + "</p>");
    }
    const auto docs = MakeDocs(specs, dir.Path("in"), dir);
    Variant word = StartWord();
    OlePropertySet(word, "Visible", false);
    OleFunction(OlePropertyGet(word, "Documents"), "Add");
    for (int i = 0; i < Count; ++i) InsertDocument(word, docs[i].string(), i + 1 == Count);
    const fs::path folder = DocumentFolder();
    ASSERT_FALSE(folder.empty()) << "no copies gathered";
    for (int step = 0; step <= Count; ++step) fs::create_directory(folder / (std::to_string(step) + ".gathered.odt"));
    // The engine reads a package that is gone as nothing, and says nothing.
    const int broken = GetParam().second == TCopy::Sound ? 0 : 2;
    if (GetParam().second == TCopy::Damaged) std::ofstream(folder / "2.odt", std::ios::trunc) << "no package";
    if (GetParam().second == TCopy::Gone) fs::remove(folder / "2.odt");

    std::string failure;
    try {
        ZoomToFit(word);
    } catch (const EOleError& e) {
        failure = e.Message();
    }
    if (broken)
        EXPECT_NE(std::string::npos, failure.find(docs[broken - 1].string())) << failure;
    else
        EXPECT_EQ("", failure);
    ZoomToFit(word);
    String path = dir.Path("result.doc").string();
    SaveAndClose(word, path);

    std::vector<std::string> kept = markers;
    if (broken) kept.erase(kept.begin() + broken - 1);
    const std::string text = DocText(dir.Path("result.doc"), dir);
    ExpectInOrder(kept, text);
    if (broken) {
        EXPECT_EQ(std::string::npos, text.find(markers[broken - 1])) << text;
    }
    EXPECT_EQ(static_cast<int>(kept.size()), PdfPages(dir.Path("result.doc"), dir)) << "each on a page of its own";
}

}  // namespace
