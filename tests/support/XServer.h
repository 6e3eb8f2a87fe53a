// Private X servers for tests: an Xvfb of our own, optionally with a real
// window manager on it, and the processes started on it. Everything started
// here is stopped and reaped when its object goes away.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// A child process; stopped (SIGTERM, then SIGKILL) and reaped on destruction.
class TChildProcess {
public:
    TChildProcess() = default;
    // Starts argv[0], looked up on PATH, with environment as its whole
    // environment ("NAME=value" entries). stdout and stderr go to outputPath
    // (appended) when it is given, else they are shared with this process.
    // passFd, when given, is fd 3 of the child. Throws std::runtime_error
    // naming the program when it cannot be started.
    TChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                  const std::string& outputPath = {}, int passFd = -1);
    ~TChildProcess();
    TChildProcess(TChildProcess&& other) noexcept;
    TChildProcess& operator=(TChildProcess&& other) noexcept;
    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;

    pid_t Pid() const { return pid; }
    bool Running();
    // The wait status (see WIFEXITED) once the process has exited; nullopt if
    // it is still running after timeout.
    std::optional<int> Wait(std::chrono::milliseconds timeout);
    // SIGTERM, SIGKILL if it is still there after a bounded wait; the wait
    // status.
    int Stop();

private:
    pid_t pid = -1;
    std::optional<int> status;
};

class TXServer {
public:
    enum class TWindowManager { None, Openbox };

    // Starts Xvfb on a free display and, when asked, openbox on it, returning
    // once the window manager has taken over the root. Throws
    // std::runtime_error naming the cause (a test fails with that message),
    // for example when Xvfb is not installed.
    explicit TXServer(TWindowManager manager = TWindowManager::None);
    ~TXServer();
    TXServer(const TXServer&) = delete;
    TXServer& operator=(const TXServer&) = delete;

    // ":N", the value for DISPLAY.
    const std::string& Display() const { return display; }
    // This process's environment with DISPLAY naming this server.
    std::vector<std::string> Environment() const;
    // Starts a program on this server (see TChildProcess for outputPath).
    TChildProcess Start(const std::vector<std::string>& argv, const std::string& outputPath = {}) const;

private:
    std::string logPath;
    std::string display;
    TChildProcess server;
    TChildProcess windowManager;

    void StartServer();
    void StartOpenbox();
    [[noreturn]] void Fail(const std::string& what) const;
};
