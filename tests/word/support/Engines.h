// Driving the "Word.Application" server as a merge run does, and finding
// the engines it started, for the suites against the real engine.
#pragma once

#include "Processes.h"
#include "ScopedEnv.h"
#include "WordCalls.h"

#include <sys/types.h>

#include <string>
#include <vector>

// An engine this process started: its launcher (the leader of the engine's
// process group, a child of the engine's watcher), its profile and its pipe.
struct TEngineTrace {
    pid_t pid;
    std::string profile, pipe;
};

// The engines behind the "Word.Application" objects of this process.
std::vector<TEngineTrace> OwnEngines();
// The engines that prepare their sources ahead.
std::vector<TEngineTrace> PreparingEngines();
// Expects engine to end soon, and its profile to go with it.
void ExpectCleanedUp(const TEngineTrace& engine);
