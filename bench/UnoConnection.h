// A plain URP connection to the engine's pipe, made as the Word module
// makes its own but with nothing between the bridge and the pipe.
#pragma once

#include <com/sun/star/bridge/XBridge.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <chrono>
#include <functional>
#include <string>

class TUnoConnection {
public:
    // Tries until deadline, asking checkRunning (which throws when the
    // engine is gone) between tries.
    TUnoConnection(const std::string& pipeName, std::chrono::steady_clock::time_point deadline,
                   const std::function<void()>& checkRunning);
    ~TUnoConnection() { Dispose(); }
    TUnoConnection(const TUnoConnection&) = delete;
    TUnoConnection& operator=(const TUnoConnection&) = delete;

    const css::uno::Reference<css::uno::XComponentContext>& Context() const { return context; }
    void Dispose();

private:
    css::uno::Reference<css::bridge::XBridge> bridge;
    css::uno::Reference<css::uno::XComponentContext> context;
};
