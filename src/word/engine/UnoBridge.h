// The UNO connection to the engine: a URP bridge over its pipe.
#pragma once

#include "engine/CallWatch.h"

#include <com/sun/star/bridge/XBridge.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <chrono>
#include <functional>

class TUnoBridge {
public:
    // Connects to the engine's pipe, trying until deadline and asking
    // checkRunning (which throws when the engine is gone) between tries.
    // Every call then made through the bridge is told to watch, if given.
    TUnoBridge(const String& pipeName, std::chrono::steady_clock::time_point deadline,
               const std::function<void()>& checkRunning, const std::shared_ptr<TCallWatch>& watch);
    ~TUnoBridge();
    TUnoBridge(const TUnoBridge&) = delete;
    TUnoBridge& operator=(const TUnoBridge&) = delete;

    // The engine's component context.
    const css::uno::Reference<css::uno::XComponentContext>& Context() const { return context; }
    // Drops the connection; proxies still held fail with DisposedException.
    void Dispose();

private:
    css::uno::Reference<css::bridge::XBridge> bridge;
    css::uno::Reference<css::uno::XComponentContext> context;
};
