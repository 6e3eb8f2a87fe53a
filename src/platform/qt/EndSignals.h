// The system's requests to end the program (logging out, shutting down,
// the terminal closing, Ctrl+C), carried from the signal handler to the
// event loop through a pipe: the handler does no more than write a byte,
// and the loop ends the served waits and tells the application.
#pragma once

#include <QSocketNotifier>

#include <csignal>
#include <iterator>
#include <memory>

class TEndSignals {
public:
    TEndSignals();
    ~TEndSignals();
    TEndSignals(const TEndSignals&) = delete;
    TEndSignals& operator=(const TEndSignals&) = delete;

private:
    static constexpr int Signals[] = {SIGTERM, SIGINT, SIGHUP};
    static inline volatile sig_atomic_t writeEnd = -1;

    static void Caught(int);
    void Heard();

    int ends[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier;
    struct sigaction before[std::size(Signals)] {};
};
