// The timer's rules in virtual time, and one run on the real clock.
#include "Toolkit.h"
#include "VirtualClock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // TearDown goes the other way round: the form and its timer are gone before the virtual
        // clock is taken out.
        clock = &InstallVirtualClock();
        form = std::make_unique<TForm>();
        timer = form->Own<TTimer>(form.get());
        timer->OnTimer = [this](TObject*) { ticks.push_back(clock->NowMs()); };
    }
    void TearDown() override {
        form.reset();
        SetClock(nullptr);
    }

    VirtualClock* clock = nullptr;
    std::unique_ptr<TForm> form;
    TTimer* timer = nullptr;
    // Virtual time of each tick, in milliseconds; a test's clock starts at 0.
    std::vector<std::int64_t> ticks;
};

using Ticks = std::vector<std::int64_t>;

}  // namespace

TEST_F(TimerTest, StartsDisabledAtOneSecond) {
    EXPECT_FALSE(timer->Enabled());
    EXPECT_EQ(timer->Interval(), 1000);
    clock->Advance(5000);
    EXPECT_TRUE(ticks.empty());
}

TEST_F(TimerTest, TicksOncePerIntervalWhileEnabled) {
    timer->SetEnabled(true);
    clock->Advance(3500);
    // The 500 ms past 3000 complete no interval, so there is no fourth tick.
    EXPECT_EQ(ticks, (Ticks{1000, 2000, 3000}));
}

TEST_F(TimerTest, EnablingAnEnabledTimerOrSettingTheSameIntervalChangesNothing) {
    timer->SetEnabled(true);
    clock->Advance(600);
    timer->SetEnabled(true);
    timer->SetInterval(1000);
    clock->Advance(400);
    // 600 + 400 just reaches the first deadline. Had either setter restarted the interval at 600,
    // the tick would be due at 1600 and the list would be empty.
    EXPECT_EQ(ticks, Ticks{1000});
}

TEST_F(TimerTest, ANewIntervalOnAnEnabledTimerStartsAFreshOne) {
    timer->SetEnabled(true);
    clock->Advance(600);
    timer->SetInterval(2000);
    clock->Advance(2600);
    // The restart happens at 600, so the tick is due at 600 + 2000 = 2600, not at 2000.
    EXPECT_EQ(ticks, Ticks{2600});
}

TEST_F(TimerTest, ANewIntervalOnADisabledTimerWaitsForEnable) {
    timer->SetInterval(300);
    clock->Advance(1000);
    EXPECT_TRUE(ticks.empty());
    timer->SetEnabled(true);
    clock->Advance(300);
    EXPECT_EQ(ticks, Ticks{1300});
}

TEST_F(TimerTest, DisablingCancelsThePendingTickAndReEnablingStartsAfresh) {
    timer->SetEnabled(true);
    clock->Advance(900);
    timer->SetEnabled(false);
    clock->Advance(500);
    EXPECT_TRUE(ticks.empty());
    timer->SetEnabled(true);
    clock->Advance(999);
    EXPECT_TRUE(ticks.empty());
    clock->Advance(1);
    // Re-enabled at 900 + 500 = 1400, the timer waits a full 1000 ms; the 100 ms left when it was
    // disabled are not carried over.
    EXPECT_EQ(ticks, Ticks{2400});
}

TEST_F(TimerTest, AHandlerThatDisablesAndReEnablesGetsAFreshInterval) {
    timer->OnTimer = [this](TObject*) {
        ticks.push_back(clock->NowMs());
        timer->SetEnabled(false);
        timer->SetInterval(500);
        timer->SetEnabled(true);
    };
    timer->SetEnabled(true);
    clock->Advance(2000);
    EXPECT_EQ(ticks, (Ticks{1000, 1500, 2000}));
}

TEST_F(TimerTest, ZeroIntervalNeverTicks) {
    timer->SetInterval(0);
    timer->SetEnabled(true);
    clock->Advance(10000);
    EXPECT_TRUE(ticks.empty());
}

TEST(RealTimerTest, TicksFromTheEventLoop) {
    TForm form;
    TTimer* timer = form.Own<TTimer>(&form);
    int ticks = 0;
    timer->OnTimer = [&](TObject*) { ++ticks; };
    timer->SetInterval(10);
    timer->SetEnabled(true);
    // The loop gives up after about five seconds, so a timer that does not fire fails the checks
    // instead of hanging the run.
    QElapsedTimer waited;
    waited.start();
    while (ticks < 3 && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    timer->SetEnabled(false);
    EXPECT_GE(ticks, 3);
    // The bound sits a little below the nominal 3 x 10 ms, so slightly early wake-ups pass but
    // ticks delivered without waiting fail.
    EXPECT_GE(waited.elapsed(), 25);
}
