// The time source behind timers and blocking waits. The program runs on the
// real clock; tests install a virtual one so that fixed delays take no real
// time and can be checked to the millisecond.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

// A periodic tick source owned by one timer.
class TTickSource {
public:
    virtual ~TTickSource() = default;
    // Starts a fresh period of intervalMs, cancelling a pending tick.
    virtual void Start(int intervalMs) = 0;
    virtual void Stop() = 0;
};

class TClock {
public:
    virtual ~TClock() = default;
    // Milliseconds since an arbitrary fixed origin.
    virtual std::int64_t NowMs() = 0;
    virtual std::unique_ptr<TTickSource> CreateTickSource(std::function<void()> onTick) = 0;
};

// The clock in use; the real one unless a test installed another.
TClock& Clock();
// Installs clock (nullptr restores the real clock). Timers created before
// keep the clock they were created with.
void SetClock(std::unique_ptr<TClock> clock);
