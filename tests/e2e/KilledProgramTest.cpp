// What the real program's engine leaves when the program ends in the middle
// of a merge by SIGKILL, or ends by itself with the engine left open for
// the user. The program runs with a temporary folder of its own.
#include "ProgramFixture.h"
#include "Processes.h"

#include <signal.h>

#include <algorithm>

namespace {

namespace fs = std::filesystem;

// What a few seconds means for the cleanup after the program.
constexpr auto CleanupBound = 5s;

class KilledProgramTest : public ProgramTest {
protected:
    TChildProcess StartMerge(int documents, const std::string& options) {
        std::vector<std::pair<std::string, std::string>> sources;
        for (int i = 0; i < documents; ++i)
            sources.push_back({"part " + std::to_string(i) + ".doc", "<p>part-" + std::to_string(i) + "</p>"});
        MakeDocs(sources, docs.Path(), scratch);
        Remember("\"save_config\"=dword:00000001\n\"sour_path\"=\"" + docs.Folder() + "\"\n\"dest_file\"=\"" +
                 Result() + "\"\n" + options);
        // One engine preparing sources beside the main one.
        TChildProcess running =
            Start(QUIREBIND_EXE, {"TMPDIR=" + temp.Path().string(), "QUIREBIND_PREPARING_ENGINES=1"});
        const HWND window = WaitForWindow("g");
        EXPECT_NE(window, 0u) << Read(Log());
        EXPECT_TRUE(WaitUntilPainted(window));
        EXPECT_TRUE(WaitUntilMergeEnabled(window));
        Click(window, 322, 152);  // Merge: 285,128 75x49
        return running;
    }
    std::string Result() const { return out.Folder() + "итог.doc"; }
    // The module's entries in the temporary folder (Qt keeps a runtime
    // folder there too).
    std::vector<std::string> Leftovers() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(temp.Path()))
            if (entry.path().filename().string().rfind("quirebind-", 0) == 0) names.push_back(entry.path().string());
        return names;
    }
    // A copy of a source is there, in the folder of a document the engine made.
    bool CopyingSources() const {
        for (const std::string& name : Leftovers()) {
            if (name.find("/quirebind-insert-") == std::string::npos) continue;
            std::error_code error;
            for (auto entry = fs::recursive_directory_iterator(name, error); !error && entry != fs::end(entry);
                 entry.increment(error))
                if (entry->is_regular_file(error)) return true;
        }
        return false;
    }

    const TempDir docs, out, scratch, temp;
};

bool AllGone(const std::vector<std::string>& paths) {
    return std::none_of(paths.begin(), paths.end(), [](const std::string& path) { return fs::exists(path); });
}

}  // namespace

// Within a few seconds of the kill no process of the engine runs, and the
// profile, the copies of the user's documents and the pipes' sockets are gone.
TEST_F(KilledProgramTest, MidMergeLeavesNoEngineNorFilesBehind) {
    TChildProcess running = StartMerge(30,
                                       "\"shutdown_on_complite\"=dword:00000000\n\"show_ms_word\"=dword:00000000\n"
                                       "\"dnot_close_ms_word\"=dword:00000000\n");
    ASSERT_TRUE(Eventually([&] { return CopyingSources(); }, 60s)) << Read(Log());
    std::vector<std::string> sockets;
    ASSERT_TRUE(Eventually([&] {
        sockets = ListeningSockets(Descendants(running.Pid()));
        return sockets.size() == 4;
    })) << "for each engine (the main one and the one preparing sources), the pipe the module connects to and the "
           "office's own: "
        << testing::PrintToString(sockets);

    kill(running.Pid(), SIGKILL);
    ASSERT_TRUE(running.Wait(5s).has_value());
    EXPECT_TRUE(Eventually([&] { return !ProcessesUsing(temp.Path().string()); }, CleanupBound))
        << "the engine runs on";
    EXPECT_TRUE(Eventually([&] { return Leftovers().empty(); }, CleanupBound)) << testing::PrintToString(Leftovers());
    EXPECT_TRUE(Eventually([&] { return AllGone(sockets); }, CleanupBound)) << sockets[0];
    EXPECT_FALSE(fs::exists(Result()));
}

// With Word shown and left open, the program ends by itself after the merge
// and the engine stays for the user; once the user quits it, its profile
// and pipes go too.
TEST_F(KilledProgramTest, EngineLeftOpenTakesItsProfileAlongWhenTheUserQuitsIt) {
    TChildProcess running = StartMerge(2,
                                       "\"shutdown_on_complite\"=dword:00000001\n\"show_ms_word\"=dword:00000001\n"
                                       "\"dnot_close_ms_word\"=dword:00000001\n");
    ExpectCleanExit(running, 180s);
    ASSERT_TRUE(fs::exists(Result())) << Read(Log());
    const std::vector<pid_t> engine = ProcessesWith(temp.Path().string());
    ASSERT_FALSE(engine.empty()) << "the engine was not left open";
    const std::vector<std::string> sockets = ListeningSockets(engine);
    EXPECT_TRUE(Eventually([&] { return !CopyingSources(); }, CleanupBound));
    ASSERT_EQ(1u, Leftovers().size()) << "the profile alone: " << testing::PrintToString(Leftovers());
    ASSERT_EQ(2u, sockets.size());

    const pid_t launcher = OfficeLauncher(engine);
    ASSERT_GT(launcher, 0);
    kill(-launcher, SIGTERM);  // the user quits
    EXPECT_TRUE(Eventually([&] { return !ProcessesUsing(temp.Path().string()); }, CleanupBound))
        << "the engine runs on";
    EXPECT_TRUE(Eventually([&] { return Leftovers().empty(); }, CleanupBound)) << testing::PrintToString(Leftovers());
    EXPECT_TRUE(Eventually([&] { return AllGone(sockets); }, CleanupBound)) << sockets[0];
}
