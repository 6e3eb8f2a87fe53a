// A clock whose time moves only when a test says so; ticks fire in time
// order, to the millisecond, without real waiting.
#pragma once

#include "Clock.h"

#include <cstdint>
#include <memory>

class VirtualClock final : public TClock {
public:
    // Time starts at startMs (milliseconds since 1970-01-01 UTC).
    explicit VirtualClock(std::int64_t startMs = 0);
    std::int64_t NowMs() override;
    std::unique_ptr<TTickSource> CreateTickSource(std::function<void()> onTick) override;
    // Time moves on; like a blocked thread, no tick fires before the next
    // Advance.
    void Sleep(int ms) override;
    // Moves time forward by ms, firing every tick that falls due on the way.
    void Advance(std::int64_t ms);
    // Milliseconds until the next tick, or -1 when none is pending.
    std::int64_t NextTickIn() const;
    // Called at every wait with its length, before the time moves on.
    std::function<void(int ms)> OnSleep;

    struct State;

private:
    std::shared_ptr<State> state;
};

// Installs a fresh virtual clock for timers created from now on.
VirtualClock& InstallVirtualClock(std::int64_t startMs = 0);
