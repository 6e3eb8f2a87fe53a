// The engines that prepare the run's next sources ahead: a source changed
// after its copy was made, or whose preparing engine died, still goes in as
// the file is at its turn, and the pool's engines end with the run.
#include "Documents.h"
#include "Engines.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <signal.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Whether a copy made ahead holds text: by the engine with profile, or by
// the main engine while it waited for one, in the program's own folder.
bool CopyHolding(const std::string& profile, const std::string& text) {
    std::vector<fs::path> folders = {fs::path(profile) / "copies"};
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(fs::temp_directory_path(), error))
        if (entry.path().filename().string().rfind("quirebind-insert-", 0) == 0) folders.push_back(entry.path());
    for (const fs::path& folder : folders)
        for (auto entry = fs::recursive_directory_iterator(folder, error); !error && entry != fs::end(entry);
             entry.increment(error))
            if (entry->is_regular_file(error) && Read(entry->path()).find(text) != std::string::npos) return true;
    return false;
}

// What happens between the copy made ahead and the file's turn.
enum class TChange { Renamed, RewrittenInPlace, PreparerKilled };

struct TCase {
    const char* title;
    TChange change;
};

class SourcePool : public ::testing::TestWithParam<TCase> {};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Prepared, SourcePool,
                         ::testing::Values(TCase{"Renamed", TChange::Renamed},
                                           TCase{"RewrittenInPlace", TChange::RewrittenInPlace},
                                           TCase{"PreparerKilled", TChange::PreparerKilled}),
                         [](const auto& info) { return std::string(info.param.title); });

TEST_P(SourcePool, EachSourceGoesInAsItIsAtItsTurn) {
    const TScopedEnv one("QUIREBIND_PREPARING_ENGINES", "1");
    const TempDir dir;
    // Its own, since the cases run side by side.
    const std::string old = std::string("beta-old-") + GetParam().title;
    const auto in = MakeDocs({{"a.doc", "<p>alpha-first</p>"}, {"b.doc", "<p>" + old + "</p>"}, {"c.doc", "<p>gamma-last</p>"}},
                             dir.Path("in"), dir);
    const auto spare = MakeDocs({{"b.doc", "<p>beta-new and longer</p>"}}, dir.Path("spare"), dir);
    const bool changed = GetParam().change != TChange::PreparerKilled;

    Variant word = StartWord();
    const std::vector<TEngineTrace> preparers = PreparingEngines();
    ASSERT_EQ(1u, preparers.size());
    OlePropertySet(word, "Visible", false);
    OleFunction(OlePropertyGet(word, "Documents"), "Add");
    InsertDocument(word, in[0].string(), false);
    ASSERT_TRUE(Eventually([&] { return CopyHolding(preparers[0].profile, old); }, 60s))
        << "b.doc was not prepared ahead";
    switch (GetParam().change) {
    case TChange::Renamed:
        fs::rename(spare[0], in[1]);
        break;
    case TChange::RewrittenInPlace:
        fs::copy_file(spare[0], in[1], fs::copy_options::overwrite_existing);
        break;
    case TChange::PreparerKilled:
        kill(-preparers[0].pid, SIGKILL);
        break;
    }
    InsertDocument(word, in[1].string(), false);
    InsertDocument(word, in[2].string(), true);
    String result = dir.Path("result.doc").string();
    SaveAndClose(word, result);

    const std::string text = DocText(result, dir);
    ExpectInOrder({"alpha-first", changed ? "beta-new" : old, "gamma-last"}, text);
    if (changed) {
        EXPECT_EQ(std::string::npos, text.find(old)) << "the copy made before the change went in";
    }
    ExpectCleanedUp(preparers[0]);
}
