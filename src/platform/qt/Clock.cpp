#include "Clock.h"

#include "QtText.h"
#include "QtServing.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QTimer>


namespace {

// A tick that falls due while a handler waits in served work is owed: it
// fires once the handler has gone on, at most once however many fell due,
// unless the timer is started afresh or stopped meanwhile.
class TTick : public std::enable_shared_from_this<TTick> {
public:
    explicit TTick(std::function<void()> onTick) : onTick(std::move(onTick)) {}
    void Due() {
        if (!Serving()) {
            owed = false;
            onTick();
            return;
        }
        if (owed) return;
        owed = true;
        AfterServing([weak = weak_from_this()] {
            if (const auto tick = weak.lock(); tick && tick->owed) {
                tick->owed = false;
                tick->Due();
            }
        });
    }
    void Cancel() { owed = false; }

private:
    std::function<void()> onTick;
    bool owed = false;
};

class TQtTickSource final : public TTickSource {
public:
    explicit TQtTickSource(std::function<void()> onTick) : tick(std::make_shared<TTick>(std::move(onTick))) {
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, [tick = tick.get()] { tick->Due(); });
    }
    void Start(int intervalMs) override {
        tick->Cancel();
        timer.start(intervalMs);
    }
    void Stop() override {
        tick->Cancel();
        timer.stop();
    }

private:
    std::shared_ptr<TTick> tick;
    QTimer timer;
};

class TRealClock final : public TClock {
public:
    std::int64_t NowMs() override { return QDateTime::currentMSecsSinceEpoch(); }
    std::unique_ptr<TTickSource> CreateTickSource(std::function<void()> onTick) override {
        return std::make_unique<TQtTickSource>(std::move(onTick));
    }
    void Sleep(int ms) override { WaitServed(ms); }
};

}  // namespace

std::unique_ptr<TClock> CreateSystemClock() { return std::make_unique<TRealClock>(); }

String TimeToStr(std::int64_t time) {
    const QLocale locale;
    // The long format may name the time zone ("t" to "tttt"); the log doesn't.
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QRegularExpression(QStringLiteral("\\s*\\bt+\\b\\s*")));
    return FromQ(locale.toString(QDateTime::fromMSecsSinceEpoch(time).time(), format.trimmed()));
}
