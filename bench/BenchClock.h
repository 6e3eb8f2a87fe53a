// A clock on which the program's fixed waits take no real time: a wait only
// moves the time on, and timers tick when the bench advances it. Each wait
// is noted with the real time it was reached, which splits a run into
// phases.
#pragma once

#include "Clock.h"

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class TBenchClock final : public TClock {
public:
    struct TWait {
        int ms;
        std::chrono::steady_clock::time_point reached;
    };

    TBenchClock();
    std::int64_t NowMs() override;
    std::unique_ptr<TTickSource> CreateTickSource(std::function<void()> onTick) override;
    void Sleep(int ms) override;
    // Moves the time on by ms, firing every tick due on the way, in order.
    void Advance(int ms);
    const std::vector<TWait>& Waits() const { return waits; }
    // Called at every wait, before the time moves on.
    std::function<void()> OnWait;

    struct TState;

private:
    std::shared_ptr<TState> state;
    std::vector<TWait> waits;
};
