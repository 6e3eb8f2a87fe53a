/*
 * Keeps a simulated time in milliseconds that stands still until Sleep or Advance moves it. The
 * clock and its tick sources share one state, in which each source lists itself while it lives.
 * Advance repeatedly picks the running source due first, sets the time to its due moment and runs
 * its callback.
 */
#include "BenchClock.h"

#include <algorithm>

namespace {

class TBenchTickSource;

}  // namespace

struct TBenchClock::TState {
    std::int64_t now = 0;
    std::vector<TBenchTickSource*> sources;
};

namespace {

class TBenchTickSource final : public TTickSource {
public:
    TBenchTickSource(std::shared_ptr<TBenchClock::TState> s, std::function<void()> tick)
        : state(std::move(s)), onTick(std::move(tick)) {
        state->sources.push_back(this);
    }
    ~TBenchTickSource() override { std::erase(state->sources, this); }
    void Start(int ms) override {
        interval = ms;
        due = state->now + ms;
        running = true;
    }
    void Stop() override { running = false; }
    void Fire() {
        // Moved on before the callback, so that a Start made inside it sets the next due time
        // unaltered.
        due += interval;
        onTick();
    }

    std::shared_ptr<TBenchClock::TState> state;
    std::function<void()> onTick;
    std::int64_t due = 0;
    int interval = 0;
    bool running = false;
};

// Null when no source runs; of two due together, the one created first wins.
TBenchTickSource* Earliest(const TBenchClock::TState& state) {
    TBenchTickSource* best = nullptr;
    for (TBenchTickSource* s : state.sources)
        if (s->running && (!best || s->due < best->due)) best = s;
    return best;
}

}  // namespace

// The time of day starts from the real one, so the log's stamps look right.
TBenchClock::TBenchClock() : state(std::make_shared<TState>()) {
    state->now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
}

std::int64_t TBenchClock::NowMs() { return state->now; }

std::unique_ptr<TTickSource> TBenchClock::CreateTickSource(std::function<void()> onTick) {
    return std::make_unique<TBenchTickSource>(state, std::move(onTick));
}

void TBenchClock::Sleep(int ms) {
    waits.push_back({ms, std::chrono::steady_clock::now()});
    if (OnWait) OnWait();
    state->now += ms;
}

// With the time at 1000 and a source started at 300 ms, Advance(700) ticks at 1300 and 1600 and
// ends at 1700, the next tick due at 1900.
void TBenchClock::Advance(int ms) {
    const std::int64_t target = state->now + ms;
    while (TBenchTickSource* next = Earliest(*state)) {
        if (next->due > target) break;
        state->now = next->due;
        next->Fire();
    }
    state->now = target;
}
