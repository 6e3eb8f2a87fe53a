/*
 * Sends the waits and time queries to one replaceable clock, which starts as the system's, created
 * on first use.
 */
#include "Clock.h"

namespace {

std::unique_ptr<TClock>& Current() {
    static std::unique_ptr<TClock> clock = CreateSystemClock();
    return clock;
}

}  // namespace

TClock& Clock() { return *Current(); }

void SetClock(std::unique_ptr<TClock> clock) {
    Current() = clock ? std::move(clock) : CreateSystemClock();
}

void Sleep(int ms) { Clock().Sleep(ms); }

std::int64_t Now() { return Clock().NowMs(); }
