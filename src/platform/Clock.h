// The time source behind timers and blocking waits. The program runs on the
// real clock; tests install a virtual one so that fixed delays take no real
// time and can be checked to the millisecond.
#pragma once

#include "SysUtils.h"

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
    // Wall-clock time: milliseconds since 1970-01-01 UTC.
    virtual std::int64_t NowMs() = 0;
    virtual std::unique_ptr<TTickSource> CreateTickSource(std::function<void()> onTick) = 0;
    // Blocks the calling handler; no handler runs meanwhile, while the
    // window is served (Serving.h).
    virtual void Sleep(int ms) = 0;
};

// The system's real clock, made by the backend.
std::unique_ptr<TClock> CreateSystemClock();

// The clock in use; the real one unless a test installed another.
TClock& Clock();
// Installs clock (nullptr restores the real clock). Timers created before
// keep the clock they were created with.
void SetClock(std::unique_ptr<TClock> clock);

// The waits and the time of day of the handlers, on the clock in use.
void Sleep(int ms);
std::int64_t Now();
// The time of day of a Now() value in the user's long time format, without
// a time zone (for example 9:05:07).
String TimeToStr(std::int64_t time);
