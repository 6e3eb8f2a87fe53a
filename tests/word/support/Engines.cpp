/*
 * Finds the engines by walking this process's descendants and reading profile and pipe from their
 * command lines, so each call sees those running at that moment.
 */
#include "Engines.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace {

// What follows option up to a space or semicolon: "pipe,name=a;urp" gives "a". Without option it
// is empty.
std::string After(const std::string& text, const std::string& option) {
    const size_t at = text.find(option);
    if (at == std::string::npos) return "";
    const size_t start = at + option.size();
    return text.substr(start, text.find_first_of(" ;", start) - start);
}

// The engines of this process whose profile is named for role.
std::vector<TEngineTrace> Engines(const std::string& role) {
    std::vector<TEngineTrace> engines;
    for (pid_t pid : Descendants(getpid())) {
        // The launcher, a child of the engine's watcher.
        if (ParentOf(ParentOf(pid)) != getpid()) continue;
        const std::string cmdline = CommandLine(pid);
        const std::string profile = After(cmdline, "-env:UserInstallation=file://");
        // The dash after role keeps a longer role with the same beginning from matching.
        if (std::filesystem::path(profile).filename().string().rfind("quirebind-" + role + "-", 0) == 0)
            engines.push_back({pid, profile, After(cmdline, "pipe,name=")});
    }
    return engines;
}

}  // namespace

std::vector<TEngineTrace> OwnEngines() { return Engines("engine"); }

std::vector<TEngineTrace> PreparingEngines() { return Engines("preparer"); }

void ExpectCleanedUp(const TEngineTrace& engine) {
    EXPECT_TRUE(Eventually([&] { return !ProcessesUsing(engine.profile); })) << "engine " << engine.pid << " still runs";
    // Checked once, without waiting, after the wait for the profile's last process.
    EXPECT_FALSE(std::filesystem::exists(engine.profile));
}
