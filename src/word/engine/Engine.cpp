#include "engine/Engine.h"

#include "uno/UnoText.h"

#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/lang/DisposedException.hpp>

using namespace css;

namespace {

using namespace std::chrono_literals;

// A cold start of soffice with a fresh profile takes a few seconds; this
// leaves room for a slow machine.
constexpr auto ConnectTimeout = 60s;
constexpr auto ExitTimeout = 10s;

}  // namespace

TEngine::TEngine(TEngineRole role)
    : process(role), watch(std::make_shared<TCallWatch>(TCallWatch::CallBound())), watchdog(watch, [this] { process.Kill(); }) {}

void TEngine::Connect() {
    bridge.emplace(process.PipeName(), std::chrono::steady_clock::now() + ConnectTimeout,
                   [this] { process.CheckRunning(); }, watch);
    desktop = frame::Desktop::create(bridge->Context());
}

String TEngine::CallError() const { return watch->HasStalled() ? watch->Cause() : CaughtUnoError(); }

bool TEngine::Alive() {
    if (Stalled() || process.WaitForExit(std::chrono::milliseconds(0)) || !bridge) return false;
    try {
        return bridge->Context()->getServiceManager().is();
    } catch (const uno::Exception&) {
        return false;
    }
}

// False when the office refuses or cannot be asked, so that it is killed at once.
bool TEngine::Terminate() {
    if (!desktop.is()) return false;
    try {
        return desktop->terminate();
    } catch (const lang::DisposedException&) {
        // The connection dropped before the reply: the office is going, or gone.
        return true;
    } catch (const uno::Exception&) {
        return false;
    }
}

void TEngine::End(bool leaveRunning) {
    const bool terminating = !leaveRunning && Terminate();
    desktop.clear();
    if (bridge) bridge->Dispose();
    if (leaveRunning)
        process.LeaveRunning();
    else if (terminating)
        process.WaitForExit(ExitTimeout);
}
