#include "QtServing.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// How long a thread that waits for another looks again before it sleeps:
// most calls take less, and a sleeping thread wakes late on a busy machine.
constexpr std::chrono::microseconds SpinTime{2000};

template <class Ready>
void SpinFor(Ready ready) {
    const auto until = std::chrono::steady_clock::now() + SpinTime;
    while (!ready() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
}

// Runs the jobs posted to it one after another. One thread for the life of
// the process, so that a server always sees its calls on the same thread,
// and a process it starts has a parent thread that outlives it.
class TWorker {
public:
    TWorker() : thread([this] { Loop(); }) {}
    ~TWorker() {
        {
            const std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        thread.join();
    }
    TWorker(const TWorker&) = delete;
    TWorker& operator=(const TWorker&) = delete;

    void Post(std::function<void()> job) {
        {
            const std::lock_guard lock(mutex);
            jobs.push_back(std::move(job));
            posted.store(true, std::memory_order_release);
        }
        wake.notify_one();
    }

private:
    void Loop() {
        for (;;) {
            // A handler's calls come one after another: looking again for a
            // moment before sleeping spares each call a wake-up.
            SpinFor([this] { return posted.load(std::memory_order_acquire); });
            std::function<void()> job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stopping || !jobs.empty(); });
                posted.store(jobs.size() > 1, std::memory_order_relaxed);
                if (jobs.empty()) return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            job();
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    std::atomic<bool> posted{false};
    bool stopping = false;
    std::thread thread;
};

TWorker& TheWorker() {
    static TWorker worker;
    return worker;
}

// All used on the window's thread only.
int depth = 0;
bool waitsEnded = false;
std::vector<std::function<void()>> waiting;

bool OnWindowThread() {
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

void Release() {
    std::vector<std::function<void()>> due;
    due.swap(waiting);
    for (auto& then : due) QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(then), Qt::QueuedConnection);
}

class TScope {
public:
    TScope() { ++depth; }
    ~TScope() {
        if (--depth == 0) Release();
    }
    TScope(const TScope&) = delete;
    TScope& operator=(const TScope&) = delete;
};

}  // namespace

void RunServed(const std::function<void()>& work) {
    if (!OnWindowThread() || depth > 0) {
        work();
        return;
    }
    const TScope scope;
    std::atomic<bool> done{false};
    std::exception_ptr failure;
    QAbstractEventDispatcher* const dispatcher = QAbstractEventDispatcher::instance();
    TheWorker().Post([&work, &failure, &done, dispatcher] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        done.store(true, std::memory_order_release);
        // A wake-up that comes before the wait begins is kept, not lost.
        dispatcher->wakeUp();
    });
    const auto until = std::chrono::steady_clock::now() + SpinTime;
    while (!done.load(std::memory_order_acquire))
        if (std::chrono::steady_clock::now() < until) {
            QCoreApplication::processEvents();
            std::this_thread::yield();
        } else {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    if (failure) std::rethrow_exception(failure);
}

void WaitServed(int ms) {
    if (!OnWindowThread() || depth > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return;
    }
    const TScope scope;
    bool due = false;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&due] { due = true; });
    timer.start(ms);
    while (!due && !waitsEnded) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void EndServedWaits() { waitsEnded = true; }

bool Serving() { return OnWindowThread() && depth > 0; }

void AfterServing(std::function<void()> then) {
    waiting.push_back(std::move(then));
    if (depth == 0) Release();
}
