#include "engine/EngineProcess.h"

#include "engine/EngineSettings.h"
#include "engine/TempFolders.h"
#include "Automation.h"
#include "uno/UnoText.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr const char* InstalledSoffice = QB_LO_PROGRAM "/soffice";

String RandomHex(size_t bytes) {
    std::vector<unsigned char> buffer(bytes);
    for (size_t done = 0; done < bytes;) {
        const ssize_t n = getrandom(buffer.data() + done, bytes - done, 0);
        if (n < 0 && errno != EINTR) throw Exception(String("getrandom: ") + std::strerror(errno));
        if (n > 0) done += static_cast<size_t>(n);
    }
    static const char digits[] = "0123456789abcdef";
    String hex;
    for (unsigned char b : buffer) hex += {digits[b >> 4], digits[b & 15]};
    return hex;
}

String FindSoffice() {
    const char* path = std::getenv("PATH");
    String folders = path ? path : "";
    for (size_t start = 0; start <= folders.size();) {
        size_t end = folders.find(':', start);
        if (end == String::npos) end = folders.size();
        const String folder = folders.substr(start, end - start);
        // An empty entry would mean the current folder: not a place to run an office from.
        const String candidate = folder + "/soffice";
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    if (access(InstalledSoffice, X_OK) == 0) return InstalledSoffice;
    throw EServerMissing(String("LibreOffice is not installed: no soffice on PATH nor at ") + InstalledSoffice);
}

THeldFolder MakeProfile(TEngineRole role) {
    const char* prefix = role == TEngineRole::Main ? "quirebind-engine-" : "quirebind-preparer-";
    try {
        return MakeHeldFolder(std::filesystem::temp_directory_path().string(), prefix);
    } catch (const std::exception& e) {
        throw Exception(String("cannot create the engine's profile folder: ") + e.what());
    }
}

// The watcher is installed beside the module (or the program) that holds
// this code.
String WatcherProgram() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&WatcherProgram), &info) || !info.dli_fname)
        throw Exception("cannot find where the engine's watcher is installed");
    return (std::filesystem::path(info.dli_fname).parent_path() / "quirebind-engine-watch").string();
}

// A copy of fd above those the watcher gets (3 and 4), so that placing them
// never overwrites one with the other.
int HighCopy(int fd) {
    const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 10);
    if (copy < 0) throw Exception(String("cannot pass a descriptor to the engine's watcher: ") + std::strerror(errno));
    return copy;
}

void RemoveQuietly(const String& folder) {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// Engines left open for the user: their watchers, reaped once ended by the
// next engine started, and the lifelines, held until this process ends.
// Engines may start and end on several threads.
struct TLeftEngine {
    pid_t watcher;
    int lifeline;
};
std::mutex leftEnginesMutex;
std::vector<TLeftEngine> leftEngines;

void LeaveEngine(pid_t watcher, int lifeline) {
    const std::lock_guard lock(leftEnginesMutex);
    leftEngines.push_back({watcher, lifeline});
}

void ReapLeftEngines() {
    const std::lock_guard lock(leftEnginesMutex);
    std::erase_if(leftEngines, [](const TLeftEngine& engine) {
        if (waitpid(engine.watcher, nullptr, WNOHANG) != engine.watcher) return false;
        close(engine.lifeline);
        return true;
    });
}

// This process's environment, with the engine's temporary files inside its
// profile, so that they go with it even when the engine is killed.
std::vector<String> EngineEnvironment(const String& profile) {
    const String temporary = profile + "/tmp";
    if (mkdir(temporary.c_str(), 0700) != 0) throw Exception("cannot create " + temporary + ": " + std::strerror(errno));
    std::vector<String> environment;
    for (char** entry = environ; *entry; ++entry)
        if (std::strncmp(*entry, "TMPDIR=", 7) != 0) environment.emplace_back(*entry);
    environment.push_back("TMPDIR=" + temporary);
    return environment;
}

std::vector<char*> Pointers(std::vector<String>& strings) {
    std::vector<char*> pointers;
    for (String& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// How the watcher starts: stdin and stdout on /dev/null, the lifeline as
// fd 3 and the profile's lock as fd 4, no other descriptor of this process
// inherited, signals at their defaults, and a session of its own, so that
// what a terminal sends this process does not end it. The engine gets a
// process group of its own from it, so that the launcher and the office it
// starts end together.
struct TSpawnSettings {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;

    TSpawnSettings(int lifeline, int lock) {
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, lifeline, 3);
        posix_spawn_file_actions_adddup2(&actions, lock, 4);
        posix_spawn_file_actions_addclosefrom_np(&actions, 5);
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        sigset_t signals;
        sigemptyset(&signals);
        posix_spawnattr_setsigmask(&attributes, &signals);
        for (int s : {SIGPIPE, SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGCHLD, SIGUSR1, SIGUSR2}) sigaddset(&signals, s);
        posix_spawnattr_setsigdefault(&attributes, &signals);
    }
    ~TSpawnSettings() {
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    TSpawnSettings(const TSpawnSettings&) = delete;
    TSpawnSettings& operator=(const TSpawnSettings&) = delete;
};

// Read where it can be read without changing it, which umask() cannot
// do while other threads may make files; 077 when it cannot be read.
mode_t ProcessUmask() {
    std::ifstream status("/proc/self/status");
    for (String line; std::getline(status, line);)
        if (line.starts_with("Umask:")) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8) & 0777);
    return 077;
}

}  // namespace

// A mode that cannot be set leaves the file the user's alone, which is no
// reason to fail what made it.
void GiveUsersMode(const String& path) { chmod(path.c_str(), 0666 & ~ProcessUmask()); }

TEngineProcess::TEngineProcess(TEngineRole role) : pipeName("quirebind-" + RandomHex(16)) {
    ReapLeftEngines();
    RemoveDeadOwnersLeftovers();
    profile = MakeProfile(role);
    const char* display = std::getenv("DISPLAY");
    headless = role == TEngineRole::Preparing || !display || !*display;
    try {
        RecordPipeName(profile.path, pipeName);
        WriteSettings(profile.path);
        Spawn(FindSoffice());
    } catch (...) {
        RemoveQuietly(profile.path);
        throw;
    }
}

void TEngineProcess::Spawn(const String& program) {
    const String temp = std::filesystem::temp_directory_path().string();
    std::vector<String> args = {WatcherProgram(), temp, profile.path};
    for (const String& socket : PipeSockets(profile.path, pipeName)) args.push_back(socket);
    args.insert(args.end(), {"--", program, "-env:UserInstallation=" + FromUno(FileUrl(profile.path)), "--invisible",
                             "--norestore", "--nologo", "--nodefault", "--nolockcheck",
                             "--accept=pipe,name=" + pipeName + ";urp;StarOffice.ComponentContext"});
    if (headless) args.push_back("--headless");
    std::vector<String> environment = EngineEnvironment(profile.path);

    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        throw Exception(String("cannot make the engine's lifeline: ") + std::strerror(errno));
    lifeline = ends[0];
    const TFolderLock watcherEnd(HighCopy(ends[1])), lock(HighCopy(profile.lock.Fd()));
    close(ends[1]);
    const TSpawnSettings settings(watcherEnd.Fd(), lock.Fd());
    const int error = posix_spawn(&watcher, args[0].c_str(), &settings.actions, &settings.attributes,
                                  Pointers(args).data(), Pointers(environment).data());
    if (error) {
        close(lifeline);
        throw Exception("cannot start the engine's watcher " + args[0] + ": " + std::strerror(error));
    }
}

bool TEngineProcess::HasExited() {
    if (exited) return true;
    // WNOWAIT leaves the watcher to be reaped by the destructor.
    exited = waitid(P_PID, static_cast<id_t>(watcher), &exitInfo, WEXITED | WNOHANG | WNOWAIT) == 0 &&
             exitInfo.si_pid == watcher;
    return exited;
}

// The watcher ends with the launcher's exit status, or 128 + the signal
// that ended it.
void TEngineProcess::CheckRunning() {
    if (!HasExited()) return;
    const int code = exitInfo.si_status;
    const String how = exitInfo.si_code != CLD_EXITED ? "with its watcher, by signal " + std::to_string(code)
                       : code > 128                   ? "by signal " + std::to_string(code - 128)
                                                      : "with exit status " + std::to_string(code);
    throw Exception("the engine (soffice) ended " + how + " before it accepted a connection");
}

bool TEngineProcess::WaitForExit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!HasExited()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// A watcher that has ended no longer listens; that is no error here.
void TEngineProcess::Tell(char order) { send(lifeline, &order, 1, MSG_NOSIGNAL | MSG_DONTWAIT); }

void TEngineProcess::Kill() { Tell('k'); }

void TEngineProcess::LeaveRunning() { leftRunning = true; }

TEngineProcess::~TEngineProcess() {
    if (leftRunning) {
        Tell('l');
        LeaveEngine(watcher, lifeline);
        return;
    }
    Kill();
    while (waitpid(watcher, nullptr, 0) < 0 && errno == EINTR) {
    }
    close(lifeline);
    // The watcher has removed the profile; should it have been killed
    // itself, what no engine holds any more goes here.
    const String path = profile.path;
    profile = {};
    RemoveProfileIfAbandoned(path);
}
