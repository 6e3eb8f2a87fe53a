// The engine's process: a private LibreOffice with a fresh profile of its
// own, listening for UNO on a pipe whose name nobody else can guess.
#pragma once

#include "SysUtils.h"

#include <signal.h>
#include <sys/types.h>

#include <chrono>

class TEngineProcess {
public:
    // Starts soffice with a profile named for its role; Exception with the
    // cause when it cannot be started.
    explicit TEngineProcess(const char* role = "engine");
    // Ends what is left of the process and removes its profile, unless the
    // process was left to the user.
    ~TEngineProcess();
    TEngineProcess(const TEngineProcess&) = delete;
    TEngineProcess& operator=(const TEngineProcess&) = delete;

    const String& PipeName() const { return pipeName; }
    // The profile folder, removed with the process.
    const String& Profile() const { return profile; }
    bool Headless() const { return headless; }
    // Exception when the process has already ended.
    void CheckRunning();
    // True once the process has ended by itself, waiting at most timeout.
    bool WaitForExit(std::chrono::milliseconds timeout);
    // Ends the process group at once, from any thread; the destructor still
    // reaps it and removes the profile.
    void Kill();
    // Leaves the running process to the user. Once it has ended, the next
    // engine started in this program reaps it and removes its profile.
    void LeaveRunning();

private:
    String profile;
    String pipeName;
    bool headless;
    pid_t pid = -1;
    bool exited = false;
    siginfo_t exitInfo{};
    bool leftRunning = false;

    void Spawn(const String& program);
    bool HasExited();
};
