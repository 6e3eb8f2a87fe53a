// Processes of the machine as /proc shows them, for tests that check what
// a program started and what it leaves behind.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

template <class Condition>
bool Eventually(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

bool Exists(pid_t pid);
// The command line of a process, its arguments joined by blanks.
std::string CommandLine(pid_t pid);
pid_t ParentOf(pid_t pid);
// The running processes whose command lines hold text.
std::vector<pid_t> ProcessesWith(const std::string& text);
bool ProcessesUsing(const std::string& text);
// The children of pid, their children and so on.
std::vector<pid_t> Descendants(pid_t pid);
// The paths of the Unix sockets the processes listen on.
std::vector<std::string> ListeningSockets(const std::vector<pid_t>& pids);
// Of an engine's processes, the office's launcher, which leads the
// engine's process group: -1 when none of pids is.
pid_t OfficeLauncher(const std::vector<pid_t>& pids);
