/*
 * Gathers a benchmark's figures from the system. A thread started by TEngineMemory scans /proc at
 * intervals, picks out the engine processes below this one by name and ancestry, and keeps the
 * highest memory mark seen for each process id under a mutex, so that PeakKb can be asked from
 * another thread meanwhile. The result file is judged by its text, which catdoc extracts through a
 * pipe, and PrintResult puts times, peaks and verdict on one line.
 */
#include "Measure.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// A file of /proc, empty once its process has gone. Plain read(), since a
// stream reports a vanished process by throwing.
std::string ProcFile(const std::string& path) {
    std::string text;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    close(fd);
    return text;
}

struct TProcess {
    pid_t parent;
    std::string name;
};

// pid, (name), state, parent: the name may hold blanks and parentheses.
std::map<pid_t, TProcess> Processes() {
    std::map<pid_t, TProcess> processes;
    std::error_code error;
    for (fs::directory_iterator entry("/proc", error), end; !error && entry != end; entry.increment(error)) {
        const std::string pid = entry->path().filename();
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string stat = ProcFile(entry->path() / "stat");
        // The last parenthesis closes the name: "42 (a) b) S 7" gives the name "a) b" and the
        // parent 7.
        const auto first = stat.find('('), last = stat.rfind(')');
        if (first == std::string::npos || last == std::string::npos) continue;
        std::istringstream rest(stat.substr(last + 1));
        char state;
        pid_t parent = 0;
        rest >> state >> parent;
        processes[std::atoi(pid.c_str())] = {parent, stat.substr(first + 1, last - first - 1)};
    }
    return processes;
}

// Climbs from pid through the parents in the snapshot until one is ancestor; pid itself does not
// count, and a parent missing from the map ends the climb with false.
bool Descends(const std::map<pid_t, TProcess>& processes, pid_t pid, pid_t ancestor) {
    for (auto at = processes.find(pid); at != processes.end(); at = processes.find(at->second.parent))
        if (at->second.parent == ancestor) return true;
    return false;
}

long HighWaterKb(pid_t pid) {
    const std::string status = ProcFile("/proc/" + std::to_string(pid) + "/status");
    const auto at = status.find("\nVmHWM:");
    // The seven characters skipped are the line break and the label; atol then passes the blanks
    // and stops at the unit. Zero stands for a process already gone.
    return at == std::string::npos ? 0 : std::atol(status.c_str() + at + 7);
}

std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    // A quote closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

double Seconds(TSteady::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

long SelfPeakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEngineMemory::TEngineMemory() {
    sampler = std::thread([this] {
        std::unique_lock lock(mutex);
        while (!stopped.wait_for(lock, std::chrono::milliseconds(50), [this] { return stopping; })) {
            // Sample takes the mutex itself, so holding it here would deadlock.
            lock.unlock();
            Sample();
            lock.lock();
        }
    });
}

TEngineMemory::~TEngineMemory() {
    {
        // Set under the mutex, so the sampler cannot miss it between testing the flag and going to
        // sleep.
        const std::lock_guard lock(mutex);
        stopping = true;
    }
    stopped.notify_all();
    sampler.join();
}

void TEngineMemory::Sample() {
    const auto processes = Processes();
    for (const auto& [pid, process] : processes) {
        if (process.name != "soffice.bin" || !Descends(processes, pid, getpid())) continue;
        const long kb = HighWaterKb(pid);
        const std::lock_guard lock(mutex);
        // A process that has ended since the scan reads as 0, which must not lower its earlier
        // peak.
        peaks[pid] = std::max(peaks[pid], kb);
    }
}

long TEngineMemory::PeakKb() const {
    const std::lock_guard lock(mutex);
    long peak = 0;
    for (const auto& [pid, kb] : peaks) peak = std::max(peak, kb);
    return peak;
}

std::vector<std::string> InputDocuments(const std::string& folder) {
    std::vector<std::string> documents;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".doc") documents.push_back(entry.path().string());
    std::sort(documents.begin(), documents.end());
    return documents;
}

std::string CheckResult(const std::string& result, int documents) {
    if (!fs::exists(result)) return "no-result-file";
    FILE* pipe = popen(("catdoc -w " + Quoted(result) + " 2>/dev/null").c_str(), "r");
    if (!pipe) return "catdoc-failed";
    std::string text;
    char buffer[65536];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    // The shell's own failure to find catdoc also arrives here, as a non-zero exit status.
    if (pclose(pipe) != 0) return "catdoc-absent-or-failed";
    // Only the next expected number moves inOrder on: markers 1, 3, 4 of 4 documents give
    // "1/4-in-order(3-found)", while 1, 3, 2 give 2 in order.
    int inOrder = 0, found = 0;
    const std::regex marker("QBMARK(\\d{4})");
    for (std::sregex_iterator m(text.begin(), text.end(), marker), end; m != end; ++m, ++found)
        if (std::stoi((*m)[1]) == inOrder + 1) ++inOrder;
    return std::to_string(inOrder) + "/" + std::to_string(documents) + "-in-order(" + std::to_string(found) + "-found)";
}

void PrintResult(const std::string& mode, int documents, const TPhases& p, long engineKb, const std::string& check) {
    std::printf("RESULT mode=%s n=%d start=%.2f merge=%.2f end=%.2f total=%.2f self_kb=%ld engine_kb=%ld check=%s\n",
                mode.c_str(), documents, Seconds(p.started - p.begin), Seconds(p.merged - p.started),
                Seconds(p.ended - p.merged), Seconds(p.ended - p.begin), SelfPeakKb(), engineKb, check.c_str());
}
