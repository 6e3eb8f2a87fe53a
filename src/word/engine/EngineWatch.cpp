// The watcher of one engine, started by the "Word.Application" server with
// the engine's command line, so that no engine outlives its owner unseen,
// whatever the chain of programs the office starts through. It starts the
// engine in a process group of its own and adopts whatever of it the
// launcher leaves behind, so it knows when the last process of the engine
// has ended. On its lifeline, which only the owner holds open:
// - "k": the engine is ended now;
// - "l": the engine is the user's now and runs on after its owner;
// - end of file, once the owner has ended however it ended: an engine that
//   is not the user's is ended, and the copies of sources that the owner
//   left are removed.
// Once no process of the engine is left, its profile and pipes go, and the
// watcher ends with the launcher's exit status (128 + the signal that ended
// it). The last watcher to end, once no engine of ours is left that could
// still write a result, settles the runs that their programs left half way
// when they were killed: the earlier result is back under its name.
//
// quirebind-engine-watch TEMP PROFILE SOCKET... -- PROGRAM ARGUMENT...
// fd 3: the lifeline; fd 4: the profile's lock, held by the engine too.
#include "AbandonedRuns.h"
#include "engine/HeldFolders.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

extern char** environ;

namespace {

constexpr int Lifeline = 3, ProfileLock = 4;

struct TArguments {
    String temp, profile;
    std::vector<String> sockets;
    std::vector<char*> engine;
};

bool Parse(int argc, char** argv, TArguments& arguments) {
    if (argc < 5) return false;
    arguments.temp = argv[1];
    arguments.profile = argv[2];
    int i = 3;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) arguments.sockets.emplace_back(argv[i]);
    if (i + 1 >= argc) return false;
    arguments.engine.assign(argv + i + 1, argv + argc);
    arguments.engine.push_back(nullptr);
    return true;
}

// Started as the module starts it: the profile it is to remove is the
// folder whose lock it was given, and the lifeline a socket. Anything else
// is refused rather than removed.
bool StartedByTheModule(const TArguments& arguments) {
    struct stat lock, profile, lifeline;
    return fstat(ProfileLock, &lock) == 0 && lstat(arguments.profile.c_str(), &profile) == 0 &&
           S_ISDIR(profile.st_mode) && lock.st_dev == profile.st_dev && lock.st_ino == profile.st_ino &&
           fstat(Lifeline, &lifeline) == 0 && S_ISSOCK(lifeline.st_mode);
}

// The engine keeps the profile's lock but not the lifeline, and starts
// with no signal blocked. What it makes is its user's alone: osl makes the
// sockets of its pipes (the one the module connects to and the office's
// own, which takes command lines) in /tmp with the umask as it finds it, and
// no setting of the engine's places them anywhere else.
pid_t StartEngine(std::vector<char*>& argv) {
    umask(077);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, Lifeline);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error) std::fprintf(stderr, "quirebind-engine-watch: cannot start %s: %s\n", argv[0], std::strerror(error));
    return error ? -1 : pid;
}

// Every process of the engine: its group while the launcher that leads it
// is not reaped (so the group's number is still its own), and each process
// adopted from it.
void EndEngine(pid_t launcher, bool launcherReaped) {
    if (!launcherReaped) kill(-launcher, SIGKILL);
    std::ifstream children("/proc/self/task/" + std::to_string(getpid()) + "/children");
    for (pid_t child; children >> child;) kill(child, SIGKILL);
}

void RemoveEngineLeftovers(const TArguments& arguments) {
    std::error_code ignored;
    std::filesystem::remove_all(arguments.profile, ignored);
    for (const String& socket : arguments.sockets) RemoveSocket(socket);
}

int ExitCode(int status) { return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status); }

class TWatch {
public:
    TWatch(const TArguments& arguments, pid_t launcher, int childSignals)
        : arguments(arguments), launcher(launcher), childSignals(childSignals) {}
    // Until the last process of the engine has ended; its exit code.
    int Run();

private:
    const TArguments& arguments;
    const pid_t launcher;
    const int childSignals;
    int lifeline = Lifeline;
    int launcherStatus = 0;
    bool launcherReaped = false, handed = false, ending = false;

    bool ReapEnded();
    void Hear();
};

// True once no process of the engine is left.
bool TWatch::ReapEnded() {
    for (;;) {
        int status;
        const pid_t pid = waitpid(-1, &status, WNOHANG);
        if (pid == launcher) {
            launcherStatus = status;
            launcherReaped = true;
        } else if (pid == 0 || (pid < 0 && errno == EINTR)) {
            return false;
        } else if (pid < 0) {
            return true;
        }
    }
}

void TWatch::Hear() {
    char order = 0;
    const ssize_t n = read(lifeline, &order, 1);
    if (n < 0 && errno == EINTR) return;
    if (n == 1) {
        ending = ending || order == 'k';
        handed = handed || order == 'l';
        return;
    }
    close(lifeline);
    lifeline = -1;
    RemoveAbandoned(arguments.temp, "quirebind-insert-");
    ending = ending || !handed;
}

int TWatch::Run() {
    for (;;) {
        if (ReapEnded()) return ExitCode(launcherStatus);
        if (ending) EndEngine(launcher, launcherReaped);
        pollfd events[] = {{childSignals, POLLIN, 0}, {lifeline, POLLIN, 0}};
        if (poll(events, lifeline >= 0 ? 2 : 1, -1) < 0) continue;
        if (events[0].revents) {
            signalfd_siginfo info;
            [[maybe_unused]] const ssize_t drained = read(childSignals, &info, sizeof info);
        }
        if (lifeline >= 0 && events[1].revents) Hear();
    }
}

}  // namespace

int main(int argc, char** argv) {
    TArguments arguments;
    if (!Parse(argc, argv, arguments) || !StartedByTheModule(arguments)) {
        std::fprintf(stderr,
                     "usage: quirebind-engine-watch TEMP PROFILE SOCKET... -- PROGRAM ARGUMENT...\n"
                     "with the lifeline as fd 3 and the profile's lock as fd 4\n");
        return 2;
    }
    // Processes of the engine that lose their parent come to the watcher.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    sigset_t childSignal;
    sigemptyset(&childSignal);
    sigaddset(&childSignal, SIGCHLD);
    sigprocmask(SIG_BLOCK, &childSignal, nullptr);
    const int childSignals = signalfd(-1, &childSignal, SFD_CLOEXEC);
    const pid_t launcher = childSignals < 0 ? -1 : StartEngine(arguments.engine);
    if (launcher < 0) {
        RemoveEngineLeftovers(arguments);
        return 127;
    }
    const int code = TWatch(arguments, launcher, childSignals).Run();
    RemoveEngineLeftovers(arguments);
    // Let go of the profile first, so that of the watchers ending together
    // the last one to look finds none held.
    close(ProfileLock);
    if (!AnyHeld(arguments.temp, "quirebind-")) SettleAbandonedRuns(arguments.temp);
    return code;
}
