#include "EngineProcess.h"

#include "UnoText.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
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
    throw Exception(String("LibreOffice is not installed: no soffice on PATH nor at ") + InstalledSoffice);
}

String MakeProfile(const char* role) {
    String pattern = (std::filesystem::temp_directory_path() / ("quirebind-" + String(role) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw Exception("cannot create the engine's profile folder: " + String(std::strerror(errno)));
    return pattern;
}

// Settings the engine starts with. Copies of sources are stored on the way
// to the target, and a thumbnail of each would only cost time.
void WriteSettings(const String& profile) {
    const String user = profile + "/user";
    if (mkdir(user.c_str(), 0700) != 0) throw Exception("cannot create " + user + ": " + std::strerror(errno));
    std::ofstream file(user + "/registrymodifications.xcu");
    file << R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Common/Save/Document"><prop oor:name="GenerateThumbnail" oor:op="fuse"><value>false</value></prop></item>
</oor:items>
)";
    if (!file.flush()) throw Exception("cannot write the engine's settings in " + user);
}

void RemoveQuietly(const String& folder) {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// What an engine leaves when it does not end by itself: the profile and the
// socket of its UNO pipe, which osl keeps in /tmp.
// Engines left open for the user. No thread waits for them, so that nothing
// of the module runs on while the program ends; each new engine reaps and
// cleans up after those the user has quit since.
struct TLeftEngine {
    pid_t pid;
    String profile, pipeName;
};
std::vector<TLeftEngine> leftEngines;

void RemoveLeftovers(const String& profile, const String& pipeName);

void ReapLeftEngines() {
    std::erase_if(leftEngines, [](const TLeftEngine& engine) {
        if (waitpid(engine.pid, nullptr, WNOHANG) != engine.pid) return false;
        RemoveLeftovers(engine.profile, engine.pipeName);
        return true;
    });
}

void RemoveLeftovers(const String& profile, const String& pipeName) {
    unlink(("/tmp/OSL_PIPE_" + std::to_string(getuid()) + "_" + pipeName).c_str());
    RemoveQuietly(profile);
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

// How the engine starts: stdin and stdout on /dev/null, no descriptor of
// this process inherited, signals at their defaults, and a process group of
// its own, so that the launcher and the office it starts end together.
struct TSpawnSettings {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;

    TSpawnSettings() {
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclosefrom_np(&actions, 3);
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        posix_spawnattr_setpgroup(&attributes, 0);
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

}  // namespace

TEngineProcess::TEngineProcess(const char* role)
    : profile(MakeProfile(role)), pipeName("quirebind-" + RandomHex(16)) {
    ReapLeftEngines();
    const char* display = std::getenv("DISPLAY");
    headless = !display || !*display;
    try {
        WriteSettings(profile);
        Spawn(FindSoffice());
    } catch (...) {
        RemoveQuietly(profile);
        throw;
    }
}

void TEngineProcess::Spawn(const String& program) {
    std::vector<String> args = {program,
                                "-env:UserInstallation=" + FromUno(FileUrl(profile)),
                                "--invisible",
                                "--norestore",
                                "--nologo",
                                "--nodefault",
                                "--nolockcheck",
                                "--accept=pipe,name=" + pipeName + ";urp;StarOffice.ComponentContext"};
    if (headless) args.push_back("--headless");
    std::vector<String> environment = EngineEnvironment(profile);

    const TSpawnSettings settings;
    const int error = posix_spawn(&pid, program.c_str(), &settings.actions, &settings.attributes, Pointers(args).data(),
                                  Pointers(environment).data());
    if (error) throw Exception("cannot start " + program + ": " + std::strerror(error));
}

bool TEngineProcess::HasExited() {
    if (exited) return true;
    // WNOWAIT keeps the process unreaped, and so its group id reserved for
    // the final kill.
    exited = waitid(P_PID, static_cast<id_t>(pid), &exitInfo, WEXITED | WNOHANG | WNOWAIT) == 0 && exitInfo.si_pid == pid;
    return exited;
}

void TEngineProcess::CheckRunning() {
    if (!HasExited()) return;
    const String how = exitInfo.si_code == CLD_EXITED ? "with exit status " + std::to_string(exitInfo.si_status)
                                                       : "by signal " + std::to_string(exitInfo.si_status);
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

void TEngineProcess::Kill() { kill(-pid, SIGKILL); }

void TEngineProcess::LeaveRunning() { leftRunning = true; }

TEngineProcess::~TEngineProcess() {
    if (leftRunning) {
        leftEngines.push_back({pid, profile, pipeName});
        return;
    }
    Kill();
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    RemoveLeftovers(profile, pipeName);
}
