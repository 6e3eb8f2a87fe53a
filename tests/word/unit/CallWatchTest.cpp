// The watch over calls into the engine, on virtual time: when waiting calls
// stall, and its watchdog, which ends the engine on a stall and nothing
// when it is stopped first.
#include "ScopedEnv.h"
#include "WatchTime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr auto EventWait = 10s;

bool Ready(std::future<void>& event) { return event.wait_for(EventWait) == std::future_status::ready; }

// Every call has the same bound, counted from the first call that went out
// or from the last reply, whichever came later: a reply is progress.
TEST(CallWatchTest, CallsStallTheBoundAfterTheFirstWentOutOrTheLastReplyCameIn) {
    const auto time = std::make_shared<TWatchTime>();
    TCallWatch watch(500ms, TWatchTime::Of(time));
    const std::optional<TCallWatch::TClock::time_point> none;
    const auto at = [](std::chrono::milliseconds ms) { return std::optional(TWatchTime::At(ms)); };

    EXPECT_EQ(watch.StallsAt(), none);
    watch.Sent();
    EXPECT_EQ(watch.StallsAt(), at(500ms));
    time->Advance(100ms);
    watch.Sent();
    EXPECT_EQ(watch.StallsAt(), at(500ms)) << "a second call does not put off the first one's bound";
    time->Advance(300ms);
    watch.Replied();
    EXPECT_EQ(watch.StallsAt(), at(900ms)) << "the call still waiting has the bound from the reply";
    time->Advance(400ms);
    watch.Replied();
    EXPECT_EQ(watch.StallsAt(), none);
    time->Advance(1h);
    watch.Replied();
    EXPECT_EQ(watch.StallsAt(), none) << "a reply to no call leaves none waiting";
    watch.Sent();
    EXPECT_EQ(watch.StallsAt(), at(1h + 800ms + 500ms));
    EXPECT_FALSE(watch.HasStalled());
}

// A watchdog whose action, in place of ending the engine, is told; it is
// kept with what it uses, so that a watchdog that fails to stop harms no
// later test.
struct TWatched {
    explicit TWatched(std::chrono::milliseconds bound)
        : time(std::make_shared<TWatchTime>()), watch(std::make_shared<TCallWatch>(bound, TWatchTime::Of(time))),
          ended(std::make_shared<std::promise<void>>()), endedEvent(ended->get_future()) {}

    void StartWatchdog() {
        watchdog = std::make_unique<TWatchdog>(watch, [ended = ended] { ended->set_value(); });
    }
    bool Ended() { return endedEvent.wait_for(0s) == std::future_status::ready; }

    std::shared_ptr<TWatchTime> time;
    std::shared_ptr<TCallWatch> watch;
    std::shared_ptr<std::promise<void>> ended;
    std::future<void> endedEvent;
    std::unique_ptr<TWatchdog> watchdog;
};

TEST(CallWatchTest, ACallThatHasWaitedTheBoundEndsTheEngine) {
    TWatched watched(20ms);
    watched.watch->Sent();
    watched.time->Advance(20ms);
    watched.StartWatchdog();
    ASSERT_TRUE(Ready(watched.endedEvent));
    EXPECT_TRUE(watched.watch->Stalled());
    EXPECT_TRUE(watched.watch->HasStalled());
    // The stalled call fails once it has its reply; the watch remembers.
    watched.watch->Replied();
    EXPECT_FALSE(watched.watch->Stalled());
    EXPECT_TRUE(watched.watch->HasStalled());
}

// A session that ends with a call outstanding stops its watchdog at once,
// however far off the bound, and ends nothing.
TEST(CallWatchTest, AStoppedWatchdogEndsItsWaitAndNotTheEngine) {
    const struct {
        const char* name;
        std::chrono::milliseconds bound, waited;
    } cases[] = {{"the bound far off", 1h, 0ms}, {"1 ms short of the bound", 500ms, 499ms}};
    for (const auto& c : cases) {
        TWatched watched(c.bound);
        watched.watch->Sent();
        watched.time->Advance(c.waited);
        auto waiting = watched.time->NextRead();
        watched.StartWatchdog();
        ASSERT_TRUE(Ready(waiting)) << c.name;
        std::promise<void> stopped;
        auto stoppedEvent = stopped.get_future();
        std::thread([watchdog = std::move(watched.watchdog), stopped = std::move(stopped)]() mutable {
            watchdog.reset();
            stopped.set_value();
        }).detach();
        ASSERT_TRUE(Ready(stoppedEvent)) << c.name << ": the watchdog went on waiting";
        EXPECT_FALSE(watched.Ended()) << c.name;
        EXPECT_FALSE(watched.watch->HasStalled()) << c.name;
    }
}

TEST(CallWatchTest, CauseNamesTheBound) {
    const struct {
        std::chrono::milliseconds bound;
        const char* within;
    } cases[] = {{20ms, "within 20 ms"}, {2000ms, "within 2 s"}, {2500ms, "within 2500 ms"}};
    for (const auto& c : cases) EXPECT_NE(TCallWatch(c.bound).Cause().find(c.within), String::npos) << TCallWatch(c.bound).Cause();
}

TEST(CallWatchTest, BoundFromTheEnvironment) {
    constexpr const char* Variable = "QUIREBIND_ENGINE_CALL_TIMEOUT_MS";
    const struct {
        const char* value;
        long long ms;  // 0: refused
    } cases[] = {{"", 300000}, {"250", 250}, {"0", 0}, {"-5", 0}, {"12x", 0}, {"abc", 0}};
    for (const auto& c : cases) {
        const TScopedEnv env(Variable, c.value);
        if (c.ms) {
            EXPECT_EQ(TCallWatch::CallBound().count(), c.ms) << c.value;
            continue;
        }
        try {
            TCallWatch::CallBound();
            ADD_FAILURE() << c.value << " taken";
        } catch (const Exception& e) {
            EXPECT_NE(std::string(e.what()).find(Variable), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.value), std::string::npos) << e.what();
        }
    }
}

}  // namespace
