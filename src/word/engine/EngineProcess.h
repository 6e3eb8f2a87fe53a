// The engine's process: a private LibreOffice with a fresh profile of its
// own, listening for UNO on a pipe whose name nobody else can guess. It is
// started and watched by a watcher of its own (quirebind-engine-watch,
// beside the module), which ends it and removes its profile, pipes and the
// copies of sources as soon as this process ends, however it ends, unless
// it was left to the user.
#pragma once

#include "engine/HeldFolders.h"
#include "SysUtils.h"

#include <signal.h>
#include <sys/types.h>

#include <chrono>

// The main engine builds the result and may show it; a preparing one
// makes copies of sources ahead and never shows anything.
enum class TEngineRole { Main, Preparing };

// The engine makes its files for this user alone; a file it made new for
// the user at path gets the mode this process's umask gives new files.
void GiveUsersMode(const String& path);

class TEngineProcess {
public:
    // Removes what engines of owners that have ended left, then starts
    // soffice with a profile named for its role, on the display when it is
    // the main engine and there is one; Exception with the cause when it
    // cannot be started.
    explicit TEngineProcess(TEngineRole role = TEngineRole::Main);
    // Ends what is left of the process and removes its profile and pipes,
    // unless the process was left to the user.
    ~TEngineProcess();
    TEngineProcess(const TEngineProcess&) = delete;
    TEngineProcess& operator=(const TEngineProcess&) = delete;

    const String& PipeName() const { return pipeName; }
    // The profile folder, removed with the process.
    const String& Profile() const { return profile.path; }
    bool Headless() const { return headless; }
    // Exception when the process has already ended.
    void CheckRunning();
    // True once the process has ended by itself, waiting at most timeout.
    bool WaitForExit(std::chrono::milliseconds timeout);
    // Has the watcher end the engine at once, from any thread; the
    // destructor still waits for that and for the profile's removal.
    void Kill();
    // Leaves the running process to the user. Once it has ended, its
    // watcher removes its profile and pipes.
    void LeaveRunning();

private:
    THeldFolder profile;
    String pipeName;
    bool headless;
    // The watcher, a child of this process, and the lifeline to it, which
    // only this process holds.
    pid_t watcher = -1;
    int lifeline = -1;
    bool exited = false;
    siginfo_t exitInfo{};
    bool leftRunning = false;

    void Spawn(const String& program);
    bool HasExited();
    void Tell(char order);
};
