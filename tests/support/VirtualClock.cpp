/*
 * Time is a number in a state block that the clock shares with the tick sources it creates. A
 * source enters itself in that block's list when built and leaves it when destroyed. Advance
 * repeatedly picks the earliest running source, sets the time to its due moment and runs its
 * callback, until nothing more is due before the target. Sleep moves the number alone, so ticks
 * passed over wait for the next Advance.
 */
#include "VirtualClock.h"

#include <algorithm>
#include <vector>

namespace {

class VirtualTickSource;

}  // namespace

// Held by shared_ptr on both sides, so a tick source can outlive its clock. The list holds plain
// pointers and owns nothing.
struct VirtualClock::State {
    std::int64_t now = 0;
    std::int64_t nextOrder = 0;
    std::vector<VirtualTickSource*> sources;
};

namespace {

class VirtualTickSource final : public TTickSource {
public:
    VirtualTickSource(std::shared_ptr<VirtualClock::State> s, std::function<void()> tick)
        : state(std::move(s)), onTick(std::move(tick)) {
        state->sources.push_back(this);
    }
    ~VirtualTickSource() override { std::erase(state->sources, this); }
    void Start(int ms) override {
        interval = ms;
        due = state->now + ms;
        // Restarting takes a new number too, so among equal due times the source started last
        // fires last.
        order = state->nextOrder++;
        running = true;
    }
    void Stop() override { running = false; }
    void Fire() {
        // The next due time is set before the callback runs, so a Start or Stop made inside onTick
        // is not overwritten afterwards.
        due += interval;
        onTick();
    }

    std::shared_ptr<VirtualClock::State> state;
    std::function<void()> onTick;
    std::int64_t due = 0, order = 0;
    int interval = 0;
    bool running = false;
};

VirtualTickSource* Earliest(const VirtualClock::State& state) {
    VirtualTickSource* best = nullptr;
    for (VirtualTickSource* s : state.sources)
        if (s->running && (!best || s->due < best->due || (s->due == best->due && s->order < best->order)))
            best = s;
    return best;
}

}  // namespace

VirtualClock::VirtualClock(std::int64_t startMs) : state(std::make_shared<State>()) { state->now = startMs; }

std::int64_t VirtualClock::NowMs() { return state->now; }

std::unique_ptr<TTickSource> VirtualClock::CreateTickSource(std::function<void()> onTick) {
    return std::make_unique<VirtualTickSource>(state, std::move(onTick));
}

void VirtualClock::Sleep(int ms) {
    if (OnSleep) OnSleep(ms);
    state->now += ms;
}

void VirtualClock::Advance(std::int64_t ms) {
    const std::int64_t target = state->now + ms;
    // The earliest source is looked up afresh after each tick because a callback may start, stop
    // or destroy sources. With one source of 100 ms, Advance(250) fires at 100 and 200, then
    // leaves the time at 250 and the next tick 50 ms away.
    while (VirtualTickSource* next = Earliest(*state)) {
        if (next->due > target) break;
        state->now = next->due;
        next->Fire();
    }
    state->now = target;
}

std::int64_t VirtualClock::NextTickIn() const {
    const VirtualTickSource* next = Earliest(*state);
    return next ? next->due - state->now : -1;
}

VirtualClock& InstallVirtualClock(std::int64_t startMs) {
    auto clock = std::make_unique<VirtualClock>(startMs);
    // Taken before the move, which leaves clock null.
    VirtualClock& ref = *clock;
    SetClock(std::move(clock));
    return ref;
}
