// Driving the "Word.Application" server as a merge run does, and finding
// the engines it started, for the suites against the real engine.
#pragma once

#include "Automation.h"

#include <sys/types.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// An engine this process started: its launcher, its profile and its pipe.
struct TEngineTrace {
    pid_t pid;
    std::string profile, pipe;
};

// The engines behind the "Word.Application" objects of this process.
std::vector<TEngineTrace> OwnEngines();
// The engines that prepare their sources ahead.
std::vector<TEngineTrace> PreparingEngines();
// Any running process whose command line names profile.
bool ProcessesUsing(const std::string& profile);
bool Exists(pid_t pid);

template <class Condition>
bool Eventually(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// A new "Word.Application" of the module under test.
Variant StartWord();
// The calls of one document of the merge loop.
void InsertDocument(const Variant& word, const std::string& path, bool last);
// SaveAs as the merge run calls it; path is passed by reference.
void SaveAs(const Variant& word, String& path);
// A whole merge run's calls on a hidden Word: paths into dest.
void MergeDocuments(const std::vector<std::string>& paths, const std::string& dest);

// An environment variable set for one test.
class TScopedEnv {
public:
    TScopedEnv(const char* name, const std::string& value) : name(name) {
        if (const char* old = std::getenv(name)) saved = old;
        setenv(name, value.c_str(), 1);
    }
    ~TScopedEnv() {
        if (saved)
            setenv(name, saved->c_str(), 1);
        else
            unsetenv(name);
    }

private:
    const char* name;
    std::optional<std::string> saved;
};
