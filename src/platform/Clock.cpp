#include "Clock.h"

#include <QElapsedTimer>
#include <QTimer>

namespace {

class QtTickSource final : public TTickSource {
public:
    explicit QtTickSource(std::function<void()> onTick) {
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, std::move(onTick));
    }
    void Start(int intervalMs) override { timer.start(intervalMs); }
    void Stop() override { timer.stop(); }

private:
    QTimer timer;
};

class RealClock final : public TClock {
public:
    RealClock() { elapsed.start(); }
    std::int64_t NowMs() override { return elapsed.elapsed(); }
    std::unique_ptr<TTickSource> CreateTickSource(std::function<void()> onTick) override {
        return std::make_unique<QtTickSource>(std::move(onTick));
    }

private:
    QElapsedTimer elapsed;
};

std::unique_ptr<TClock>& Current() {
    static std::unique_ptr<TClock> clock = std::make_unique<RealClock>();
    return clock;
}

}  // namespace

TClock& Clock() { return *Current(); }

void SetClock(std::unique_ptr<TClock> clock) {
    Current() = clock ? std::move(clock) : std::make_unique<RealClock>();
}
