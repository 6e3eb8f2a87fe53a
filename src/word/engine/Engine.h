// A private engine and the UNO connection to it, every call watched: the
// engine's process is started at once, the connection made when asked, so
// that engines can be connected to in parallel.
#pragma once

#include "engine/CallWatch.h"
#include "engine/EngineProcess.h"
#include "engine/UnoBridge.h"

#include <com/sun/star/frame/XDesktop2.hpp>

#include <memory>
#include <optional>

class TEngine {
public:
    // Starts the engine (see TEngineProcess); Exception with the cause when
    // it cannot be started.
    explicit TEngine(TEngineRole role = TEngineRole::Main);
    // Ends what is left of the engine and removes its profile, unless it was
    // left running.
    ~TEngine() = default;
    TEngine(const TEngine&) = delete;
    TEngine& operator=(const TEngine&) = delete;

    // Connects to the engine; Exception with the cause when that fails in time.
    void Connect();
    // The engine's desktop, once connected.
    const css::uno::Reference<css::frame::XDesktop2>& Desktop() const { return desktop; }
    const css::uno::Reference<css::uno::XComponentContext>& Context() const { return bridge->Context(); }
    TEngineProcess& Process() { return process; }
    // Why a call into the engine failed, for the handler of its UNO
    // exception: the stall for which the engine was ended, whichever way
    // the failure reached the call, else the exception itself.
    String CallError() const;
    // Whether the engine still answers: false once it has ended, was ended
    // for stalling, or its connection is gone. Ask it only after a call
    // failed: it makes a call of its own.
    bool Alive();
    // True once a call waited past the bound and the engine was ended for it.
    bool Stalled() const { return watch->HasStalled(); }
    // Asks the engine to quit and waits a while for it, or leaves it
    // running for the user; the connection is gone afterwards.
    void End(bool leaveRunning);

private:
    TEngineProcess process;
    // Ends the engine when a call waits past the bound; it outlives every
    // call, those made while ending included.
    std::shared_ptr<TCallWatch> watch;
    TWatchdog watchdog;
    std::optional<TUnoBridge> bridge;
    css::uno::Reference<css::frame::XDesktop2> desktop;

    bool Terminate();
};
