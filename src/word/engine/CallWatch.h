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
#include <thread>

class TCallWatch {
public:
    using TClock = std::chrono::steady_clock;

    explicit TCallWatch(std::chrono::milliseconds bound) : bound(bound) {}

    // How long one call may wait for its reply.
    static std::chrono::milliseconds CallBound();

    // A request that awaits a reply has gone out; its reply has come in.
    void Sent();
    void Replied();
    // True once a call has waited past the bound and still waits.
    bool Stalled() const;
    // True once a call has waited past the bound, even if it has failed since.
    bool HasStalled() const;
    // Why calls fail once stalled.
    String Cause() const;
    // Blocks until a call has waited past the bound (true) or Stop (false).
    bool WaitForStall();
    void Stop();

private:
    mutable std::mutex mutex;
    std::condition_variable changed;
    const std::chrono::milliseconds bound;
    int awaited = 0;
    TClock::time_point since;
    bool stalled = false;
    bool stopping = false;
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
