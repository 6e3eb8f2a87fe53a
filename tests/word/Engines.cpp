#include "Engines.h"


#include <unistd.h>

namespace {

std::string After(const std::string& text, const std::string& option) {
    const size_t at = text.find(option);
    if (at == std::string::npos) return "";
    const size_t start = at + option.size();
    return text.substr(start, text.find_first_of(" ;", start) - start);
}

}  // namespace

std::vector<TEngineTrace> OwnEngines() {
    std::vector<TEngineTrace> engines;
    for (pid_t pid : Descendants(getpid())) {
        // The launcher, a child of the engine's watcher.
        if (ParentOf(ParentOf(pid)) != getpid()) continue;
        const std::string cmdline = CommandLine(pid);
        const std::string profile = After(cmdline, "-env:UserInstallation=file://");
        if (!profile.empty()) engines.push_back({pid, profile, After(cmdline, "pipe,name=")});
    }
    return engines;
}
