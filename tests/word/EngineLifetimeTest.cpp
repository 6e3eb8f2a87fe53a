// What the engines of a process holding the "Word.Application" server leave
// once that process is ended from outside, SIGKILL included: the process is
// a word_child, the engines and readers real, the temporary folder private.
#include "Documents.h"
#include "Engines.h"
#include "ScopedEnv.h"
#include "TempDir.h"
#include "XServer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// What a few seconds means for the cleanup after a killed owner.
constexpr auto CleanupBound = 5s;

// The owners' temporary folder and the environment they run in.
class EngineLifetime : public ::testing::Test {
protected:
    EngineLifetime() { fs::create_directory(Temp()); }

    fs::path Temp() const { return dir.Path("tmp"); }
    std::vector<std::string> Environment(std::vector<std::string> base = CurrentEnvironment()) const {
        std::erase_if(base, [](const std::string& entry) {
            return entry.rfind("TMPDIR=", 0) == 0 || entry.rfind("QUIREBIND_PREPARING_ENGINES=", 0) == 0;
        });
        base.push_back("TMPDIR=" + Temp().string());
        // One engine preparing sources beside the main one.
        base.push_back("QUIREBIND_PREPARING_ENGINES=1");
        return base;
    }
    // A word_child with args, once it has said what it waits for.
    TChildProcess StartOwner(const std::vector<std::string>& args, const std::string& says,
                             const std::vector<std::string>& environment) {
        const std::string output = dir.Path("owner-" + std::to_string(owners++) + ".txt").string();
        std::vector<std::string> argv = {QB_WORD_CHILD};
        argv.insert(argv.end(), args.begin(), args.end());
        TChildProcess owner(argv, environment, output);
        const auto said = [&] { return Read(output).find(says) != std::string::npos; };
        EXPECT_TRUE(Eventually([&] { return said() || !owner.Running(); }, 60s) && said()) << Read(output);
        return owner;
    }
    // The entries of the temporary folder that are the module's.
    std::set<std::string> Leftovers() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(Temp()))
            if (entry.path().filename().string().rfind("quirebind-", 0) == 0) names.insert(entry.path().string());
        return names;
    }
    std::vector<std::string> OneDocument() {
        return {MakeDocs({{"a.doc", "<p>a</p>"}}, dir.Path("in"), dir)[0].string()};
    }

    static std::vector<std::string> CurrentEnvironment() {
        std::vector<std::string> entries;
        for (char** entry = environ; *entry; ++entry) entries.emplace_back(*entry);
        return entries;
    }

    TempDir dir;
    int owners = 0;
};

bool AllGone(const std::vector<std::string>& paths) {
    return std::none_of(paths.begin(), paths.end(), [](const std::string& path) { return fs::exists(path); });
}

bool AllThere(const std::vector<std::string>& paths) {
    return std::all_of(paths.begin(), paths.end(), [](const std::string& path) { return fs::exists(path); });
}

}  // namespace

// A SIGKILL in the middle of a merge: within a few seconds no process of
// its engine runs, and its profile, the copies of sources and the pipes'
// sockets are gone.
TEST_F(EngineLifetime, AnOwnerKilledMidMergeLeavesNothing) {
    const auto documents = OneDocument();
    TChildProcess owner = StartOwner(documents, "merging", Environment());
    // The preparing engine may still be opening its own pipe.
    std::vector<pid_t> engine;
    std::vector<std::string> sockets;
    ASSERT_TRUE(Eventually([&] {
        engine = Descendants(owner.Pid());
        sockets = ListeningSockets(engine);
        return sockets.size() == 4;
    })) << "for each engine (the main one and the one preparing sources), the pipe the module connects to and the "
           "office's own: "
        << testing::PrintToString(sockets);
    ASSERT_FALSE(engine.empty());
    ASSERT_FALSE(Leftovers().empty());

    kill(owner.Pid(), SIGKILL);
    ASSERT_TRUE(owner.Wait(5s).has_value());
    EXPECT_TRUE(Eventually([&] { return !ProcessesUsing(Temp().string()); }, CleanupBound)) << "the engine runs on";
    EXPECT_TRUE(Eventually([&] { return Leftovers().empty(); }, CleanupBound)) << *Leftovers().begin();
    EXPECT_TRUE(Eventually([&] { return AllGone(sockets); }, CleanupBound)) << sockets[0];
}

// An engine left to the user stays when its owner is killed; the copies
// of sources go at once, the profile and the pipes once the user has quit
// the engine.
TEST_F(EngineLifetime, AnEngineLeftToTheUserOutlivesItsOwnerAndTakesItsProfileAlong) {
    const TXServer server;
    const auto documents = OneDocument();
    std::vector<std::string> args = {"--hand-over"};
    args.insert(args.end(), documents.begin(), documents.end());
    TChildProcess owner = StartOwner(args, "handed", Environment(server.Environment()));
    const std::vector<pid_t> engine = Descendants(owner.Pid());
    const std::vector<std::string> sockets = ListeningSockets(engine);
    ASSERT_EQ(2u, sockets.size());
    std::set<std::string> profiles;
    for (const std::string& path : Leftovers())
        if (path.find("quirebind-engine-") != std::string::npos) profiles.insert(path);
    ASSERT_EQ(1u, profiles.size());
    const std::string profile = *profiles.begin();

    kill(owner.Pid(), SIGKILL);
    ASSERT_TRUE(owner.Wait(5s).has_value());
    EXPECT_TRUE(Eventually([&] { return Leftovers() == profiles; }, CleanupBound)) << "the copies stay";
    EXPECT_TRUE(std::all_of(engine.begin(), engine.end(), Exists)) << "the user's engine was ended";
    EXPECT_TRUE(AllThere(sockets));

    const pid_t launcher = OfficeLauncher(engine);
    ASSERT_GT(launcher, 0);
    kill(-launcher, SIGTERM);  // the user quits
    EXPECT_TRUE(Eventually([&] { return !ProcessesUsing(profile); }, CleanupBound));
    EXPECT_TRUE(Eventually([&] { return !fs::exists(profile); }, CleanupBound)) << profile;
    EXPECT_TRUE(Eventually([&] { return AllGone(sockets); }, CleanupBound)) << sockets[0];
}

// What an owner left that ended together with its engine and everything
// else it started, as when a whole session is killed, goes when the next
// engine starts; a running owner's profile, copies and pipes, other users'
// folders, a folder of the same name the module never held (an earlier
// version's, still in use maybe) and what a link under such a name points
// to stay.
TEST_F(EngineLifetime, LeftoversOfEndedOwnersGoAtTheNextStartThoseOfLiveOnesStay) {
    const auto documents = OneDocument();
    std::vector<std::string> deadSockets, deadFolders;
    {
        TChildProcess dead = StartOwner(documents, "merging", Environment());
        // The preparing engine may still be opening its own pipe.
        std::vector<pid_t> processes;
        ASSERT_TRUE(Eventually([&] {
            processes = Descendants(dead.Pid());
            deadSockets = ListeningSockets(processes);
            return deadSockets.size() == 4;
        })) << "two for each engine: " << testing::PrintToString(deadSockets);
        kill(dead.Pid(), SIGSTOP);
        for (pid_t pid : processes) kill(pid, SIGSTOP);
        for (pid_t pid : processes) kill(pid, SIGKILL);
        kill(dead.Pid(), SIGKILL);
        ASSERT_TRUE(dead.Wait(5s).has_value());
        ASSERT_TRUE(Eventually([&] { return std::none_of(processes.begin(), processes.end(), Exists); }));
        const auto left = Leftovers();
        deadFolders.assign(left.begin(), left.end());
    }
    ASSERT_EQ(3u, deadFolders.size()) << "the profiles of both engines and the copies of sources";
    ASSERT_TRUE(AllThere(deadSockets));

    TChildProcess live = StartOwner(documents, "merging", Environment());
    const std::vector<pid_t> liveEngine = Descendants(live.Pid());
    const std::vector<std::string> liveSockets = ListeningSockets(liveEngine);
    std::vector<std::string> liveFolders;
    for (const std::string& path : Leftovers())
        if (std::find(deadFolders.begin(), deadFolders.end(), path) == deadFolders.end()) liveFolders.push_back(path);
    ASSERT_FALSE(liveFolders.empty());
    std::vector<std::string> kept = liveFolders;
    kept.insert(kept.end(), liveSockets.begin(), liveSockets.end());
    const fs::path unmarked = dir.Write("tmp/quirebind-insert-unmarked/source.odt");
    kept.push_back(unmarked.string());
    const fs::path outside = dir.Write("outside/kept.txt");
    fs::create_directory_symlink(outside.parent_path(), Temp() / "quirebind-insert-link");
    kept.push_back(outside.string());
    if (geteuid() == 0) {
        const fs::path foreign = Temp() / "quirebind-engine-foreign";
        fs::create_directory(foreign);
        ASSERT_EQ(0, chown(foreign.c_str(), 65534, 65534));
        kept.push_back(foreign.string());
    }

    {
        const TScopedEnv temp("TMPDIR", Temp().string());
        const Variant word = StartWord();
    }
    EXPECT_TRUE(AllGone(deadFolders)) << deadFolders[0];
    EXPECT_TRUE(AllGone(deadSockets)) << deadSockets[0];
    for (const std::string& path : kept) EXPECT_TRUE(fs::exists(path)) << path;
    EXPECT_TRUE(fs::is_symlink(Temp() / "quirebind-insert-link"));
    EXPECT_TRUE(std::all_of(liveEngine.begin(), liveEngine.end(), Exists)) << "a live owner's engine was ended";
}
