/*
 * Connects to an engine over a named pipe and obtains its remote component context, from which a
 * caller reaches the engine's services. The constructor retries while the pipe does not answer,
 * then lays a URP bridge over the connection; Dispose lets go of the context first and the bridge
 * last.
 */
#include "UnoConnection.h"

#include "UnoText.h"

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

// Only the URE's services and the office's types, as the module bootstraps.
const uno::Reference<uno::XComponentContext>& LocalContext() {
    // Built once, on first use, and never deleted, so this reference is not released during static
    // destruction at exit.
    static const auto* context = [] {
        const OUString program = "file://" QB_LO_PROGRAM;
        rtl::Bootstrap::set("URE_MORE_TYPES", program + "/types/offapi.rdb");
        rtl::Bootstrap::set("URE_MORE_SERVICES", "");
        return new uno::Reference<uno::XComponentContext>(
            cppu::defaultBootstrap_InitialComponentContext(program + "/unorc"));
    }();
    return *context;
}

}  // namespace

TUnoConnection::TUnoConnection(const std::string& pipeName, std::chrono::steady_clock::time_point deadline,
                               const std::function<void()>& checkRunning) {
    // An engine dying while a call is written fails the call, not the bench.
    signal(SIGPIPE, SIG_IGN);
    const auto connector = connection::Connector::create(LocalContext());
    uno::Reference<connection::XConnection> connection;
    while (!connection.is()) {
        checkRunning();
        try {
            connection = connector->connect("pipe,name=" + ToUno(pipeName));
        } catch (const connection::NoConnectException&) {
            // Tested only after a failed try, so even a deadline already past allows one attempt;
            // the last failure then goes to the caller.
            if (std::chrono::steady_clock::now() >= deadline) throw;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    bridge = bridge::BridgeFactory::create(LocalContext())->createBridge("", "urp", connection, nullptr);
    context.set(bridge->getInstance("StarOffice.ComponentContext"), uno::UNO_QUERY_THROW);
}

void TUnoConnection::Dispose() {
    context.clear();
    try {
        // Null on a second call, as when the destructor follows an explicit Dispose, which then
        // does nothing.
        const uno::Reference<lang::XComponent> component(bridge, uno::UNO_QUERY);
        if (component.is()) component->dispose();
    } catch (const uno::Exception&) {
        // The engine has gone already.
    }
    bridge.clear();
}
