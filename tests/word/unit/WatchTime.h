// Virtual time for a call watch, on the virtual clock: it moves only when a
// test advances it, and may be read from the watchdog's thread meanwhile.
#pragma once

#include "VirtualClock.h"

#include "engine/CallWatch.h"

#include <future>
#include <memory>
#include <mutex>
#include <optional>

class TWatchTime {
public:
    // The time source of a watch; it keeps this time alive with it.
    static TCallWatch::TNow Of(const std::shared_ptr<TWatchTime>& time) {
        return [time] { return time->Read(); };
    }

    void Advance(std::chrono::milliseconds by) {
        const std::lock_guard lock(mutex);
        clock.Advance(by.count());
    }
    // The watch's time point that many milliseconds after the clock's start.
    static TCallWatch::TClock::time_point At(std::chrono::milliseconds since) {
        return TCallWatch::TClock::time_point(since);
    }
    // Ready once the time is next read: by a watchdog that started after
    // the test's own last call, once it holds the watch and is about to wait.
    std::future<void> NextRead() {
        const std::lock_guard lock(mutex);
        read.emplace();
        return read->get_future();
    }

private:
    std::mutex mutex;
    VirtualClock clock;
    std::optional<std::promise<void>> read;

    TCallWatch::TClock::time_point Read() {
        const std::lock_guard lock(mutex);
        if (read) {
            read->set_value();
            read.reset();
        }
        return At(std::chrono::milliseconds(clock.NowMs()));
    }
};
