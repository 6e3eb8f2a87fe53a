// The earlier result of a merge, with the real program and engine: a second
// program merging to the same result while the first one runs touches
// nothing, and however the program ends mid-run the earlier result is
// under its own name again, at once or at the next start.
#include "ProgramFixture.h"
#include "Processes.h"

#include <signal.h>

#include <set>

namespace {

namespace fs = std::filesystem;

// Enough that the first run still goes on once a second program, started
// after it, is ready; merges of such short documents are fast.
constexpr int Sources = 160;
const std::string Earlier = "the earlier result, byte for byte";

class EarlierResultTest : public ProgramTest {
protected:
    // Sources enough for a run of some seconds: one document made by the
    // engine, copied; a first and a last of their own mark the ends.
    void SetUp() override {
        ProgramTest::SetUp();
        MakeDocs({{"part 100 first.doc", "<p>first-source</p>"},
                  {"filler.doc", "<p>filler-source</p>"},
                  {"part 199 last.doc", "<p>last-source</p>"}},
                 docs.Path(), scratch);
        for (int i = 1; i < Sources - 1; ++i)
            fs::copy_file(docs.Path("filler.doc"), docs.Path("part " + std::to_string(100 + i) + ".doc"));
        fs::remove(docs.Path("filler.doc"));
        out.Write("all.doc", Earlier);
        Remember("\"save_config\"=dword:00000001\n\"sour_path\"=\"" + docs.Folder() + "\"\n\"dest_file\"=\"" + Result() +
                 "\"\n\"shutdown_on_complite\"=dword:00000001\n\"show_ms_word\"=dword:00000000\n"
                 "\"dnot_close_ms_word\"=dword:00000000\n");
    }
    TChildProcess StartProgram() { return Start(QUIREBIND_EXE, {"TMPDIR=" + temp.Path().string()}); }
    // The window of a started program, ready to merge.
    HWND Ready(HWND other = 0) {
        const HWND window = WaitForWindow("g", other);
        EXPECT_NE(window, 0u) << Read(Log());
        if (!window || !WaitUntilPainted(window) || !WaitUntilMergeEnabled(window)) {
            ADD_FAILURE() << "the program did not become ready\n" << Read(Log());
            return 0;
        }
        return window;
    }
    void Merge(HWND window) const { Click(window, 322, 152); }  // Merge: 285,128 75x49
    // A copy of a source in the folder of a document the engine made: the
    // run is inserting.
    bool Inserting() const {
        std::error_code error;
        for (auto entry = fs::recursive_directory_iterator(temp.Path(), error); !error && entry != fs::end(entry);
             entry.increment(error))
            if (entry->path().string().find("/quirebind-insert-") != std::string::npos && entry->is_regular_file(error))
                return true;
        return false;
    }
    // The program killed while it inserts, and with it every process it
    // started when everything is to go.
    TChildProcess KilledMidRun(bool everything) {
        TChildProcess program = StartProgram();
        const HWND window = Ready();
        EXPECT_NE(window, 0u);
        Merge(window);
        EXPECT_TRUE(Eventually([&] { return Inserting(); }, 60s)) << Read(Log());
        std::vector<pid_t> killed = everything ? Descendants(program.Pid()) : std::vector<pid_t>{};
        killed.push_back(program.Pid());
        for (pid_t pid : killed) kill(pid, SIGKILL);
        EXPECT_TRUE(program.Wait(5s).has_value());
        EXPECT_TRUE(Eventually([&] { return !ProcessesUsing(temp.Path().string()); }, 5s)) << "the engine runs on";
        return program;
    }
    void ExpectEarlierBack() const {
        EXPECT_TRUE(Read(Result()) == Earlier) << "the earlier result is not under its name";
        EXPECT_FALSE(fs::exists(Result() + ".old"));
        EXPECT_FALSE(fs::exists(LockFile()));
    }
    std::string Result() const { return out.Folder() + "all.doc"; }
    std::string LockFile() const { return out.Folder() + ".all.doc.quirebind-run"; }

    const TempDir docs, out, scratch, temp;
};

// The earlier result, or the new one that replaced it, is there at any
// moment: under its name, or aside while no new one is written.
bool SomeResult(const std::string& result) {
    return fs::exists(result) || fs::exists(result + ".old");
}

class EndingSignalTest : public EarlierResultTest, public ::testing::WithParamInterface<int> {};

}  // namespace

// The second program's window comes up while the first run goes on, and
// its merge is pressed then: it starts no engine, and the first run's files
// stay its own. The first window is moved aside first: what
// a window shows before it paints is what lies under it, and the first
// one's enabled Merge would pass for the second's.
TEST_F(EarlierResultTest, SecondProgramOnTheSameResultTouchesNothing) {
    TChildProcess first = StartProgram();
    const HWND firstWindow = Ready();
    ASSERT_NE(firstWindow, 0u);
    TChildProcess mover({"xdotool", "windowmove", std::to_string(firstWindow), "600", "107"}, x.Environment());
    ASSERT_TRUE(mover.Wait(10s).has_value());
    Merge(firstWindow);
    ASSERT_TRUE(Eventually([&] { return fs::exists(Result() + ".old"); }, 20s)) << Read(Log());
    TChildProcess second = StartProgram();
    const HWND secondWindow = Ready(firstWindow);
    ASSERT_NE(secondWindow, 0u);
    ASSERT_FALSE(first.Wait(0s).has_value()) << "the first run ended before the second one began";
    ASSERT_TRUE(fs::exists(LockFile())) << "the first run was over before the second merge was pressed";
    Merge(secondWindow);
    // A clone with the program's own command line is the program: at exit
    // the leak check runs its tracer as one.
    const std::string itself = CommandLine(second.Pid());
    bool always = true;
    std::set<std::string> started;
    const auto deadline = std::chrono::steady_clock::now() + 180s;
    while (!first.Wait(100ms).has_value() && std::chrono::steady_clock::now() < deadline) {
        always = always && SomeResult(Result());
        for (pid_t pid : Descendants(second.Pid()))
            if (const std::string command = CommandLine(pid); !command.empty() && command != itself) started.insert(command);
    }
    EXPECT_TRUE(always) << "neither the earlier result nor a new one was there";
    EXPECT_TRUE(started.empty()) << "the second program started processes while the first run went on: "
                                 << ::testing::PrintToString(started);
    ExpectCleanExit(first, 0s);
    ExpectCleanExit(second, 30s);

    ASSERT_TRUE(fs::exists(Result())) << Read(Log());
    const std::string text = DocText(Result(), scratch);
    ExpectInOrder({"first-source", "last-source"}, text);
    EXPECT_EQ(Occurrences(text, std::string("filler-source")), static_cast<size_t>(Sources - 2));
    EXPECT_FALSE(fs::exists(Result() + ".old"));
    EXPECT_FALSE(fs::exists(LockFile()));
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignalTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// The run stops, its engines end and leave nothing, and the program ends
// by itself with the earlier result back.
TEST_P(EndingSignalTest, MidRunLeavesTheEarlierResultInPlace) {
    TChildProcess program = StartProgram();
    const HWND window = Ready();
    ASSERT_NE(window, 0u);
    Merge(window);
    ASSERT_TRUE(Eventually([&] { return Inserting(); }, 60s)) << Read(Log());
    kill(program.Pid(), GetParam());
    ExpectCleanExit(program, 30s);
    ExpectEarlierBack();
    EXPECT_TRUE(Eventually([&] { return !ProcessesUsing(temp.Path().string()); }, 5s)) << "the engine runs on";
}

// Killed mid-run, the program cannot put the earlier result back: the
// watchers of its engines do once they have ended them, and a user's own
// file of the aside name stays as it was.
TEST_F(EarlierResultTest, AfterSigkillTheEnginesWatchersPutTheEarlierResultBack) {
    out.Write("all.doc.old", "the user's own");
    TChildProcess program = KilledMidRun(false);
    EXPECT_TRUE(Eventually([&] { return Read(Result()) == Earlier; }, 5s)) << "the earlier result is not back";
    EXPECT_FALSE(fs::exists(Result() + ".old-2"));
    EXPECT_FALSE(fs::exists(LockFile()));
    EXPECT_EQ(Read(Result() + ".old"), "the user's own");
}

// Killed with the watchers of its engines, the program leaves the earlier
// result aside; the next start puts it back.
TEST_F(EarlierResultTest, AfterSigkillOfEverythingTheNextStartPutsTheEarlierResultBack) {
    TChildProcess program = KilledMidRun(true);
    ASSERT_TRUE(Read(Result() + ".old") == Earlier) << "the earlier result is not aside";

    TChildProcess next = StartProgram();
    ASSERT_NE(WaitForWindow("g"), 0u) << Read(Log());
    ExpectEarlierBack();
    kill(next.Pid(), SIGTERM);
    ExpectCleanExit(next, 15s);
}
