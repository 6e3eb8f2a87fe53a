// What both benchmarks measure and report: peak memory of this process and
// of the engine below it, the inputs, the result's content, one result line.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using TSteady = std::chrono::steady_clock;

// Peak resident set of this process, in KiB.
long SelfPeakKb();

// Samples the engine processes (soffice.bin below this process) every
// 50 ms on a thread of its own; VmHWM is a high-water mark, so a sample
// taken just before the engine ends misses nothing.
class TEngineMemory {
public:
    TEngineMemory();
    ~TEngineMemory();
    TEngineMemory(const TEngineMemory&) = delete;
    TEngineMemory& operator=(const TEngineMemory&) = delete;

    void Sample();
    // The largest peak of one engine process, in KiB. On its fresh profile
    // the engine starts once, quits and is started again: its processes
    // follow each other, so their peaks do not add up.
    long PeakKb() const;

private:
    mutable std::mutex mutex;
    std::condition_variable stopped;
    bool stopping = false;
    std::map<pid_t, long> peaks;
    std::thread sampler;
};

// The *.doc files of folder, sorted by name.
std::vector<std::string> InputDocuments(const std::string& folder);

// How many of the markers QBMARK0001..QBMARKnnnn of the inputs catdoc finds
// in the result in order, or why it cannot tell.
std::string CheckResult(const std::string& result, int documents);

struct TPhases {
    TSteady::time_point begin, started, merged, ended;
};

// One line the run script reads: the phases in seconds and the peaks.
void PrintResult(const std::string& mode, int documents, const TPhases& phases, long engineKb,
                 const std::string& check);
