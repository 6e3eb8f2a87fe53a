#include "engine/UnoBridge.h"

#include "engine/WatchedConnection.h"
#include "uno/UnoText.h"

#include <com/sun/star/bridge/BridgeFactory.hpp>
#include <com/sun/star/connection/Connector.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <rtl/bootstrap.hxx>

#include <signal.h>

#include <thread>

using namespace css;
using rtl::OUString;

namespace {

// This process's own UNO runtime, made once and kept for the life of the
// process: only the URE's services (connector, bridge factory) and the
// types, which the bridge needs to marshal calls and exceptions. The
// office's rc files, which lead to the user's profile and extensions, are
// left out.
const uno::Reference<uno::XComponentContext>& LocalContext() {
    static const auto* context = [] {
        const OUString program = "file://" QB_LO_PROGRAM;
        rtl::Bootstrap::set("URE_MORE_TYPES", program + "/types/offapi.rdb");
        rtl::Bootstrap::set("URE_MORE_SERVICES", "");
        return new uno::Reference<uno::XComponentContext>(
            cppu::defaultBootstrap_InitialComponentContext(program + "/unorc"));
    }();
    return *context;
}

// osl writes to the pipe with a plain send(): an engine dying while a call
// is written would end this whole process by SIGPIPE instead of failing the
// call. A handler the program set itself is left alone.
void IgnoreBrokenPipes() {
    struct sigaction current {};
    if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) signal(SIGPIPE, SIG_IGN);
}

uno::Reference<connection::XConnection> Connect(const String& pipeName, std::chrono::steady_clock::time_point deadline,
                                                const std::function<void()>& checkRunning) {
    const auto connector = connection::Connector::create(LocalContext());
    for (;;) {
        checkRunning();
        try {
            return connector->connect("pipe,name=" + ToUno(pipeName));
        } catch (const connection::NoConnectException&) {
            if (std::chrono::steady_clock::now() >= deadline)
                throw Exception("the engine accepted no connection in time: " + CaughtUnoError());
        }
        // A refused attempt costs next to nothing, and every step of the
        // wait is added to the start.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace

TUnoBridge::TUnoBridge(const String& pipeName, std::chrono::steady_clock::time_point deadline,
                       const std::function<void()>& checkRunning, const std::shared_ptr<TCallWatch>& watch) {
    IgnoreBrokenPipes();
    uno::Reference<connection::XConnection> connection = Connect(pipeName, deadline, checkRunning);
    if (watch) connection.set(new TWatchedConnection(connection, watch));
    bridge = bridge::BridgeFactory::create(LocalContext())->createBridge("", "urp", connection, nullptr);
    context.set(bridge->getInstance("StarOffice.ComponentContext"), uno::UNO_QUERY_THROW);
}

void TUnoBridge::Dispose() {
    context.clear();
    try {
        const uno::Reference<lang::XComponent> component(bridge, uno::UNO_QUERY);
        if (component.is()) component->dispose();
    } catch (const uno::Exception&) {
        // A bridge whose engine is gone is disposed already.
    }
    bridge.clear();
}

TUnoBridge::~TUnoBridge() { Dispose(); }
