#include "Clock.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QTimer>

#include <chrono>
#include <thread>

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
    std::int64_t NowMs() override { return QDateTime::currentMSecsSinceEpoch(); }
    std::unique_ptr<TTickSource> CreateTickSource(std::function<void()> onTick) override {
        return std::make_unique<QtTickSource>(std::move(onTick));
    }
    void Sleep(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

}  // namespace

std::unique_ptr<TClock> CreateSystemClock() { return std::make_unique<RealClock>(); }

String TimeToStr(std::int64_t time) {
    const QLocale locale;
    // The long format may name the time zone ("t" to "tttt"); the log doesn't.
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QRegularExpression(QStringLiteral("\\s*\\bt+\\b\\s*")));
    return locale.toString(QDateTime::fromMSecsSinceEpoch(time).time(), format.trimmed()).toStdString();
}
