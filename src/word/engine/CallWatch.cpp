#include "engine/CallWatch.h"

#include <cstdlib>

namespace {

using namespace std::chrono_literals;

// One bound for every call, since the wire does not tell a trivial property
// from a whole document. The slowest call is InsertFile, which loads a file
// twice: the 200 KB Word 2000 corpus file with shapes and fields takes 1 s,
// a generated 7 MB document of 40000 paragraphs (some 1300 pages) 110 s on
// a busy machine, while saving that result takes 1 s. Five minutes leaves
// room above that for a slower machine; a stopped engine then costs a run
// five minutes once rather than for ever.
constexpr auto DefaultBound = 300s;

// Tests shorten the bound through the environment; nothing else sets it.
constexpr const char* BoundVariable = "QUIREBIND_ENGINE_CALL_TIMEOUT_MS";

}  // namespace

std::chrono::milliseconds TCallWatch::CallBound() {
    const char* given = std::getenv(BoundVariable);
    if (!given || !*given) return DefaultBound;
    char* end = nullptr;
    const long long ms = std::strtoll(given, &end, 10);
    if (*end || ms <= 0) throw Exception(String(BoundVariable) + " is not a positive number of milliseconds: " + given);
    return std::chrono::milliseconds(ms);
}

void TCallWatch::Sent() {
    const std::lock_guard lock(mutex);
    if (awaited++ == 0) since = now();
    changed.notify_all();
}

// Each reply is progress: the wait of the next call starts now.
void TCallWatch::Replied() {
    const std::lock_guard lock(mutex);
    if (awaited > 0) --awaited;
    since = now();
    changed.notify_all();
}

bool TCallWatch::Stalled() const {
    const std::lock_guard lock(mutex);
    return stalled && awaited > 0;
}

bool TCallWatch::HasStalled() const {
    const std::lock_guard lock(mutex);
    return stalled;
}

std::optional<TCallWatch::TClock::time_point> TCallWatch::StallsAt() const {
    const std::lock_guard lock(mutex);
    return Deadline();
}

std::optional<TCallWatch::TClock::time_point> TCallWatch::Deadline() const {
    if (awaited == 0) return std::nullopt;
    return since + bound;
}

String TCallWatch::Cause() const {
    const auto ms = bound.count();
    const String within = ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
    return "the engine stopped answering within " + within + " and was ended";
}

bool TCallWatch::WaitForStall() {
    std::unique_lock lock(mutex);
    for (;;) {
        if (stopping) return false;
        const auto deadline = Deadline();
        if (!deadline) {
            changed.wait(lock);
            continue;
        }
        const auto left = *deadline - now();
        if (left <= TClock::duration::zero()) {
            stalled = true;
            return true;
        }
        changed.wait_for(lock, left);
    }
}

void TCallWatch::Stop() {
    const std::lock_guard lock(mutex);
    stopping = true;
    changed.notify_all();
}

TWatchdog::TWatchdog(std::shared_ptr<TCallWatch> watched, std::function<void()> onStall)
    : watch(std::move(watched)), thread([watch = watch, onStall = std::move(onStall)] {
          if (watch->WaitForStall()) onStall();
      }) {}

TWatchdog::~TWatchdog() {
    watch->Stop();
    thread.join();
}
