// Whether the engine still answers: the calls sent to it that await their
// reply, and a thread that ends the engine once one has waited too long, so
// that no call into the engine blocks for ever.
#pragma once

#include "SysUtils.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class TCallWatch {
public:
    using TClock = std::chrono::steady_clock;
    using TNow = std::function<TClock::time_point()>;

    // now is the time the calls are measured by; tests give a virtual one.
    explicit TCallWatch(std::chrono::milliseconds bound, TNow now = TClock::now) : bound(bound), now(std::move(now)) {}

    // How long one call may wait for its reply.
    static std::chrono::milliseconds CallBound();

    // A request that awaits a reply has gone out; its reply has come in.
    void Sent();
    void Replied();
    // True once a call has waited past the bound and still waits.
    bool Stalled() const;
    // True once a call has waited past the bound, even if it has failed since.
    bool HasStalled() const;
    // When the calls awaiting replies stall unless a reply comes first: the
    // bound after the first of them went out or the last reply came in;
    // none while no call awaits one.
    std::optional<TClock::time_point> StallsAt() const;
    // Why calls fail once stalled.
    String Cause() const;
    // Blocks until a call has waited past the bound (true) or Stop (false).
    bool WaitForStall();
    void Stop();

private:
    mutable std::mutex mutex;
    std::condition_variable changed;
    const std::chrono::milliseconds bound;
    const TNow now;
    int awaited = 0;
    TClock::time_point since;
    bool stalled = false;
    bool stopping = false;

    std::optional<TClock::time_point> Deadline() const;
};

// The thread that runs onStall (which ends the engine) when a call stalls.
class TWatchdog {
public:
    TWatchdog(std::shared_ptr<TCallWatch> watch, std::function<void()> onStall);
    ~TWatchdog();
    TWatchdog(const TWatchdog&) = delete;
    TWatchdog& operator=(const TWatchdog&) = delete;

private:
    std::shared_ptr<TCallWatch> watch;
    std::thread thread;
};
