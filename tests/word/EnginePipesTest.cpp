// The engine's UNO pipes, whose sockets osl makes in /tmp: another local
// user, a member of the owner's group even, can connect to none of them,
// whatever the umask the engine was started with, and the module connects
// to no socket of that name that is not its own user's alone.
#include "engine/EngineProcess.h"
#include "engine/TempFolders.h"
#include "engine/UnoBridge.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Zeroing the structure first keeps the path terminated, as at most one byte less than the field
// holds is copied.
sockaddr_un Address(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    return address;
}

// A user of the test's own, in the group of the user running the test,
// removed afterwards.
class TOtherUser {
public:
    // The process id in the name keeps test processes running at the same time from adding or
    // removing each other's user.
    TOtherUser() : name("qb-other-" + std::to_string(getpid())) {
        if (geteuid() != 0) {
            why = "only root can add a user and act as that user";
            return;
        }
        // Sharing the runner's group makes the group bits of a socket's mode count for this user,
        // so a socket left open to the group would let it in.
        const std::string add = "useradd -M -N -s /usr/sbin/nologin -g " + std::to_string(getgid()) + " " + name;
        const passwd* entry = std::system(add.c_str()) == 0 ? getpwnam(name.c_str()) : nullptr;
        if (!entry) {
            why = "cannot add a user: " + add + " failed";
            return;
        }
        // getpwnam returns storage that a later lookup may overwrite, so the ids are copied out at
        // once.
        uid = entry->pw_uid;
        gid = entry->pw_gid;
    }
    ~TOtherUser() {
        // An empty reason means the constructor added the user; otherwise there is nothing to
        // delete.
        if (why.empty()) [[maybe_unused]] const int removed = std::system(("userdel " + name).c_str());
    }
    TOtherUser(const TOtherUser&) = delete;
    TOtherUser& operator=(const TOtherUser&) = delete;

    // Empty when the user is there.
    const std::string& Unavailable() const { return why; }
    uid_t Uid() const { return uid; }

    // The errno of a connection to the socket at path made as this user,
    // 0 when it was accepted.
    int Connect(const std::string& path) const {
        const sockaddr_un address = Address(path);
        // Only a child gives up root, since the test process still needs it to remove the user
        // afterwards.
        const pid_t child = fork();
        if (child == 0) {
            // The groups go first and the user id last, because after setuid the child may no
            // longer change its groups. Replacing the supplementary groups drops root's own, which
            // could otherwise grant access.
            if (setgroups(1, &gid) != 0 || setgid(gid) != 0 || setuid(uid) != 0) _exit(255);
            const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            // The exit status carries the errno to the parent, for example 13 for EACCES on Linux;
            // _exit skips the exit handlers and stream buffers copied from the test process.
            _exit(connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ? 0 : errno);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // A child ended by a signal gives -1, which matches no errno and not the 0 of an accepted
        // connection.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    std::string name, why;
    uid_t uid = 0;
    gid_t gid = 0;
};

class EnginePipes : public testing::TestWithParam<mode_t> {};

}  // namespace

INSTANTIATE_TEST_SUITE_P(EnginePipes, EnginePipes, testing::Values(0000, 0002, 0022),
                         [](const testing::TestParamInfo<mode_t>& info) {
                             // The mask is printed in octal, so 0022 gives "Umask022".
                             char name[16];
                             std::snprintf(name, sizeof name, "Umask%03o", static_cast<unsigned>(info.param));
                             return std::string(name);
                         });

TEST_P(EnginePipes, ReachOnlyTheirOwner) {
    const TOtherUser other;
    if (!other.Unavailable().empty()) GTEST_SKIP() << other.Unavailable();
    // The umask belongs to the whole process and is inherited by children, so it is set only
    // around the engine's start and put back on both ways out, lest later tests run under it.
    const mode_t saved = umask(GetParam());
    std::optional<TEngineProcess> process;
    try {
        process.emplace(TEngineRole::Preparing);
    } catch (...) {
        umask(saved);
        throw;
    }
    umask(saved);
    // The sockets are examined only once the connection stands, and it stays open until the test
    // ends.
    const TUnoBridge connection(process->PipeName(), std::chrono::steady_clock::now() + 60s,
                                [&process] { process->CheckRunning(); }, nullptr);
    for (const String& socket : PipeSockets(process->Profile(), process->PipeName())) {
        struct stat status {};
        // lstat does not follow links, so a symbolic link in the socket's place fails the type
        // check below instead of passing as its target.
        ASSERT_EQ(0, lstat(socket.c_str(), &status)) << socket << ": " << std::strerror(errno);
        EXPECT_TRUE(S_ISSOCK(status.st_mode)) << socket;
        EXPECT_EQ(getuid(), status.st_uid) << socket;
        EXPECT_EQ(0u, status.st_mode & 077) << socket << " has mode 0" << std::oct << (status.st_mode & 0777);
        // EACCES exactly is expected: ECONNREFUSED would mean that the permissions let the user
        // through and merely nobody was listening.
        EXPECT_EQ(EACCES, other.Connect(socket)) << "another user reached " << socket;
    }
}

namespace {

// A socket at the place of an engine's pipe that nobody answers on: each
// connection made to it is counted and dropped.
class TForeignSocket {
public:
    TForeignSocket(mode_t mode, uid_t owner) {
        std::mt19937_64 random{std::random_device{}()};
        char hex[33];
        // Two 64-bit numbers padded to 16 hex digits each make 32 digits, and the terminator fills
        // the 33rd byte.
        std::snprintf(hex, sizeof hex, "%016llx%016llx", static_cast<unsigned long long>(random()),
                      static_cast<unsigned long long>(random()));
        pipeName = std::string("quirebind-") + hex;
        path = PipeSockets(folder.Path().string(), pipeName).front();
        const sockaddr_un address = Address(path);
        fd = socket(AF_UNIX, SOCK_STREAM, 0);
        // The mode is set after bind because the umask cuts the one bind gives; a group of -1
        // leaves the group unchanged.
        if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(fd, 5) != 0 ||
            chmod(path.c_str(), mode) != 0 || chown(path.c_str(), owner, static_cast<gid_t>(-1)) != 0)
            ADD_FAILURE() << "cannot make " << path << ": " << std::strerror(errno);
        listener = std::thread([this] {
            while (!stopping) {
                pollfd event{fd, POLLIN, 0};
                // The 50 ms timeout lets the loop notice the stop flag even when no connection
                // ever arrives.
                if (poll(&event, 1, 50) != 1) continue;
                const int connection = accept(fd, nullptr, nullptr);
                if (connection >= 0) ++accepted, close(connection);
            }
        });
    }
    ~TForeignSocket() {
        stopping = true;
        // The thread is joined before the descriptor closes, so it never polls a closed or reused
        // one. Closing does not remove the socket's file, hence the unlink.
        listener.join();
        close(fd);
        unlink(path.c_str());
    }
    TForeignSocket(const TForeignSocket&) = delete;
    TForeignSocket& operator=(const TForeignSocket&) = delete;

    std::string pipeName, path;
    std::atomic<int> accepted{0};

private:
    TempDir folder;
    int fd = -1;
    std::atomic<bool> stopping{false};
    std::thread listener;
};

struct TForeign {
    const char* title;
    mode_t mode;
    bool otherOwner;
    const char* cause;
};

// GoogleTest finds this overload by argument type and prints the title instead of the structure's
// raw bytes.
void PrintTo(const TForeign& foreign, std::ostream* out) { *out << foreign.title; }

class ForeignPipes : public testing::TestWithParam<TForeign> {};

}  // namespace

INSTANTIATE_TEST_SUITE_P(EnginePipes, ForeignPipes,
                         testing::Values(TForeign{"OpenToAll", 0777, false, "open to others"},
                                         TForeign{"OpenToTheGroup", 0770, false, "open to others"},
                                         TForeign{"OfAnotherUser", 0700, true, "belongs to user"}),
                         [](const testing::TestParamInfo<TForeign>& info) { return info.param.title; });

TEST_P(ForeignPipes, AreRefusedWithTheirCause) {
    const TOtherUser other;
    if (GetParam().otherOwner && !other.Unavailable().empty()) GTEST_SKIP() << other.Unavailable();
    const TForeignSocket foreign(GetParam().mode, GetParam().otherOwner ? other.Uid() : getuid());
    // This text remains if the constructor returns normally; it contains none of the causes, so
    // the checks below then fail and show it.
    std::string error = "connected";
    try {
        TUnoBridge(foreign.pipeName, std::chrono::steady_clock::now() + 5s, [] {}, nullptr);
    } catch (const Exception& e) {
        error = e.what();
    } catch (const std::exception& e) {
        error = std::string("not refused: ") + e.what();
    } catch (...) {
        error = "not refused: the connection failed";
    }
    EXPECT_NE(std::string::npos, error.find(GetParam().cause)) << error;
    EXPECT_NE(std::string::npos, error.find(foreign.path)) << error;
    // The right message alone could also follow a connection already made; the count shows that
    // the refusal came before one.
    EXPECT_EQ(0, foreign.accepted) << "the module connected to " << foreign.path;
}
