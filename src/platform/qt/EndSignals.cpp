/*
 * Ties the life of the signal handlers to that of the pipe they write to: handlers go in last and
 * come out first.
 */
#include "EndSignals.h"

#include "QtServing.h"
#include "Toolkit.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

TEndSignals::TEndSignals() {
    // Non-blocking at both ends: a full pipe can't hang the handler, and the drain loop stops once
    // the pipe is empty.
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
    writeEnd = ends[1];
    notifier = std::make_unique<QSocketNotifier>(ends[0], QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, [this] { Heard(); });
    struct sigaction action {};
    action.sa_handler = Caught;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(Signals); ++i) sigaction(Signals[i], &action, &before[i]);
}

TEndSignals::~TEndSignals() {
    if (!notifier) return;
    for (size_t i = 0; i < std::size(Signals); ++i) sigaction(Signals[i], &before[i], nullptr);
    writeEnd = -1;
    notifier.reset();
    close(ends[0]);
    close(ends[1]);
}

void TEndSignals::Caught(int) {
    // The interrupted code may be about to read errno, which write can change.
    const int saved = errno;
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = write(writeEnd, &byte, 1);
    errno = saved;
}

void TEndSignals::Heard() {
    char drained[64];
    // Several signals waiting together are answered once.
    while (read(ends[0], drained, sizeof drained) > 0) {
    }
    EndServedWaits();
    if (Application) Application->RequestEnd();
}
