#include "engine/UnoBridge.h"

#include "engine/TempFolders.h"
#include "engine/WatchedConnection.h"
#include "uno/UnoText.h"

#include <com/sun/star/bridge/BridgeFactory.hpp>
#include <com/sun/star/connection/Connector.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <rtl/bootstrap.hxx>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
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

// The socket of the engine's pipe once it is there, and only when it is
// this user's and nobody else may connect to it: its folder is everyone's,
// and a socket of that name another user made first, or one others may
// reach, is not the engine's.
std::optional<struct stat> OwnSocket(const String& path) {
    struct stat status;
    if (lstat(path.c_str(), &status) != 0) {
        if (errno == ENOENT) return std::nullopt;
        throw Exception("cannot look at the engine's pipe " + path + ": " + std::strerror(errno));
    }
    const String refusing = "refusing to connect to the engine: its pipe " + path;
    if (!S_ISSOCK(status.st_mode)) throw Exception(refusing + " is not a socket");
    if (status.st_uid != geteuid())
        throw Exception(refusing + " belongs to user " + std::to_string(status.st_uid) + ", not to this one");
    if (status.st_mode & 077) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
        throw Exception(refusing + " is open to others (mode " + mode + ")");
    }
    return status;
}

// Nobody but this user can remove a socket of this user's from a sticky
// folder: the one still there after the connection is the one connected to.
void CheckStillThere(const struct stat& before, const String& path) {
    const std::optional<struct stat> after = OwnSocket(path);
    if (!after || after->st_dev != before.st_dev || after->st_ino != before.st_ino)
        throw Exception("refusing to connect to the engine: its pipe " + path + " was replaced while connecting");
}

uno::Reference<connection::XConnection> Connect(const String& pipeName, std::chrono::steady_clock::time_point deadline,
                                                const std::function<void()>& checkRunning) {
    const String socket = PipeSocket(pipeName);
    const auto connector = connection::Connector::create(LocalContext());
    for (;;) {
        checkRunning();
        String failure = socket + " is not there";
        if (const std::optional<struct stat> before = OwnSocket(socket)) {
            try {
                auto connection = connector->connect("pipe,name=" + ToUno(pipeName));
                CheckStillThere(*before, socket);
                return connection;
            } catch (const connection::NoConnectException&) {
                failure = CaughtUnoError();
            }
        }
        if (std::chrono::steady_clock::now() >= deadline)
            throw Exception("the engine accepted no connection in time: " + failure);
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
