/*
 * Runs child processes and, with them, a private Xvfb that may have openbox on it. The TXServer
 * constructor makes a log file, starts Xvfb, reads the display number from a pipe and then starts
 * the window manager, which needs that number in its environment. A separate xcb connection
 * watches the root window until openbox really manages windows. A failure on the way throws with
 * the end of the shared log in its message. Each child is reaped through waitpid, whose result is
 * kept because it can be had just once.
 */
#include "XServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace {

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

// Generous: it only runs out when something is broken, on a loaded machine.
constexpr auto StartTimeout = 10s;
constexpr auto StopTimeout = 2s;
constexpr auto PollInterval = 5ms;

// The pointers borrow from strings, which must stay alive and unchanged while the result is in
// use. The closing null ends the array, as exec-style calls require.
std::vector<char*> CStrings(const std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (const std::string& s : strings) result.push_back(const_cast<char*>(s.c_str()));
    result.push_back(nullptr);
    return result;
}

// A log of 2500 bytes comes back as "..." and its last 2000; a file that cannot be opened gives an
// empty string.
std::string Tail(const std::string& path, size_t bytes = 2000) {
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.size() > bytes ? "..." + text.substr(text.size() - bytes) : text;
}

std::vector<std::string> CurrentEnvironment() {
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry) result.emplace_back(*entry);
    return result;
}

// xcb hands out replies allocated with malloc, so they go back through free, not delete.
struct TFree {
    void operator()(void* p) const { std::free(p); }
};
template <class T>
using TReply = std::unique_ptr<T, TFree>;

struct TFileActions {
    posix_spawn_file_actions_t actions;
    TFileActions() { posix_spawn_file_actions_init(&actions); }
    ~TFileActions() { posix_spawn_file_actions_destroy(&actions); }
};

// Watches a server from the side while it comes up; every call is a round
// trip, so answers reflect everything sent before.
class TWatcher {
public:
    // xcb_connect returns an object even when it fails, so the destructor can disconnect in either
    // case. The setup data is read only after the error check; root stays 0 otherwise.
    explicit TWatcher(const std::string& display) : connection(xcb_connect(display.c_str(), nullptr)) {
        if (Connected()) root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    }
    ~TWatcher() { xcb_disconnect(connection); }
    TWatcher(const TWatcher&) = delete;
    TWatcher& operator=(const TWatcher&) = delete;

    bool Connected() const { return !xcb_connection_has_error(connection); }
    xcb_window_t Root() const { return root; }

    // The 0 is only_if_exists: the atom is created if nobody has named it yet, so it can be asked
    // for before openbox has used it.
    xcb_atom_t Atom(const char* name) {
        const TReply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    std::vector<std::uint32_t> Longs(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
        const TReply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, type, 0, 4096), nullptr));
        // A property that is not there comes back with format 0 and so counts as empty, the same
        // as a failed request.
        if (!reply || reply->format != 32) return {};
        const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
        // Copied out before the reply, which owns the values, is freed.
        return {values, values + reply->value_len};
    }

    bool Viewable(xcb_window_t window) {
        const TReply<xcb_get_window_attributes_reply_t> reply(
            xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr));
        return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    // The window does not set override-redirect, so a running window manager gets the map request
    // and decides on it. Both requests wait in xcb's buffer until a later call that needs a reply
    // sends them.
    xcb_window_t MapWindow() {
        const xcb_window_t window = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_map_window(connection, window);
        return window;
    }

    void Destroy(xcb_window_t window) { xcb_destroy_window(connection, window); }

    // Replacing the property with zero elements still makes the server send a PropertyNotify event
    // to those who watch the root.
    void Touch(xcb_atom_t property) {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root, property, XCB_ATOM_CARDINAL, 32, 0, nullptr);
    }

private:
    xcb_connection_t* connection;
    xcb_window_t root = 0;
};

}  // namespace

TChildProcess::TChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                             const std::string& outputPath, int passFd) {
    if (argv.empty()) throw std::invalid_argument("TChildProcess: no program");
    // dup2 onto itself would keep close-on-exec set, so fd 3 must come from elsewhere.
    int source = passFd;
    // The duplicate gets the lowest free number from 4 up and is closed again in this process once
    // the spawn is done.
    if (passFd == 3) source = fcntl(passFd, F_DUPFD_CLOEXEC, 4);

    TFileActions files;
    if (!outputPath.empty()) {
        posix_spawn_file_actions_addopen(&files.actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        // File actions run in the order added: stdout is opened first, then stderr becomes a copy
        // of it, so both append through one open file.
        posix_spawn_file_actions_adddup2(&files.actions, 1, 2);
    }
    // dup2 clears close-on-exec on the copy, so the child keeps fd 3 while the original
    // descriptor, if marked close-on-exec, disappears at exec.
    if (source >= 0) posix_spawn_file_actions_adddup2(&files.actions, source, 3);
    const auto args = CStrings(argv);
    const auto env = CStrings(environment);
    // The error number is the return value; errno is not what to look at here.
    const int error = posix_spawnp(&pid, argv[0].c_str(), &files.actions, nullptr, args.data(), env.data());
    if (source != passFd) close(source);
    if (error != 0) {
        pid = -1;
        throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(error) +
                                 (error == ENOENT ? " (is it installed and on PATH?)" : ""));
    }
}

TChildProcess::~TChildProcess() { Stop(); }

// With pid at -1 the source has no child left, so its destructor neither signals nor waits.
TChildProcess::TChildProcess(TChildProcess&& other) noexcept : pid(other.pid), status(other.status) { other.pid = -1; }

TChildProcess& TChildProcess::operator=(TChildProcess&& other) noexcept {
    if (this != &other) {
        // The child held so far is stopped first; overwriting its pid would leave it running with
        // nobody to reap it.
        Stop();
        pid = other.pid;
        status = other.status;
        other.pid = -1;
    }
    return *this;
}

// Asking also reaps: if the child has just ended, Wait stores its status for later calls.
bool TChildProcess::Running() { return pid > 0 && !Wait(0ms); }

std::optional<int> TChildProcess::Wait(std::chrono::milliseconds timeout) {
    // A reaped pid may already belong to another process, so waitpid is not asked a second time.
    if (status || pid <= 0) return status;
    const auto deadline = TClock::now() + timeout;
    for (;;) {
        int raw = 0;
        const pid_t done = waitpid(pid, &raw, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) {
            // An error other than an interruption, for example no such child, ends the wait with
            // status -1 instead of polling until the deadline.
            status = done == pid ? raw : -1;
            return status;
        }
        // Checked after waitpid, so a timeout of 0 still looks once.
        if (TClock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(PollInterval);
    }
}

int TChildProcess::Stop() {
    // A repeated Stop returns the stored status, or -1 if no child was ever started.
    if (pid <= 0) return status.value_or(-1);
    // Signals go out only while the child is unreaped, when its pid cannot have been given to
    // another process.
    if (!Wait(0ms)) {
        kill(pid, SIGTERM);
        if (!Wait(StopTimeout)) {
            kill(pid, SIGKILL);
            int raw = 0;
            // No time limit here: SIGKILL cannot be caught or ignored. An interrupted wait is
            // repeated.
            while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {}
            status = raw;
        }
    }
    pid = -1;
    return *status;
}

TXServer::TXServer(TWindowManager manager) {
    std::string pattern = (std::filesystem::temp_directory_path() / "qb-xserver-XXXXXX.log").string();
    // The 4 is the length of ".log", which mkstemps leaves alone behind the X it replaces.
    const int logFd = mkstemps(pattern.data(), 4);
    if (logFd < 0) throw std::runtime_error("cannot create a log file for Xvfb: " + std::string(std::strerror(errno)));
    // Just the name is needed from here on; the children open the file themselves and append to
    // it.
    close(logFd);
    logPath = pattern;

    StartServer();
    if (manager == TWindowManager::Openbox) StartOpenbox();
}

TXServer::~TXServer() {
    // The window manager goes before the server it is connected to, and the log is removed once
    // both writers have ended.
    windowManager.Stop();
    server.Stop();
    std::filesystem::remove(logPath);
}

void TXServer::Fail(const std::string& what) const {
    const std::string log = Tail(logPath);
    // Fail runs during construction, and a constructor that throws gets no ~TXServer call, so the
    // log is removed here, after its tail has been read. The members' own destructors still stop
    // the children.
    std::filesystem::remove(logPath);
    throw std::runtime_error(what + (log.empty() ? "" : "; its output:\n" + log));
}

void TXServer::StartServer() {
    int pipeFds[2];
    // Close-on-exec keeps both ends out of the child, apart from the copy made as its fd 3.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe: " + std::string(std::strerror(errno)));
    const int readFd = pipeFds[0];
    try {
        // Xvfb picks a free display and writes its number to fd 3 once it
        // accepts connections.
        server = TChildProcess({"Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-noreset", "-screen", "0", "1024x768x24"},
                               CurrentEnvironment(), logPath, pipeFds[1]);
    } catch (...) {
        close(pipeFds[0]);
        close(pipeFds[1]);
        std::filesystem::remove(logPath);
        throw;
    }
    // While this process held a write end, read could not report end of file, and an Xvfb that
    // died would be noticed only at the deadline.
    close(pipeFds[1]);

    std::string number;
    const auto deadline = TClock::now() + StartTimeout;
    bool ended = false;
    // The number may come in pieces: "9" and then "9\n" still give display ":99". The newline
    // marks it complete.
    while (!ended && number.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now()).count();
        if (left <= 0) break;
        pollfd ready{readFd, POLLIN, 0};
        // A timeout or an interrupted poll goes back to the top, where the remaining time is
        // worked out again.
        if (poll(&ready, 1, static_cast<int>(left)) <= 0) continue;
        char buffer[32];
        const ssize_t got = read(readFd, buffer, sizeof buffer);
        if (got > 0)
            number.append(buffer, static_cast<size_t>(got));
        else if (got == 0 || errno != EINTR)
            ended = true;
    }
    close(readFd);
    if (number.find('\n') == std::string::npos)
        Fail(ended ? "Xvfb exited before it was ready" : "Xvfb did not report a display within the time limit");
    display = ":" + number.substr(0, number.find('\n'));
}

void TXServer::StartOpenbox() {
    windowManager = Start({"openbox", "--sm-disable"}, logPath);

    TWatcher x(display);
    if (!x.Connected()) Fail("cannot connect to Xvfb on " + display);
    const auto deadline = TClock::now() + StartTimeout;
    // The connection is checked before done(), because on a lost connection Longs returns an empty
    // list and the last wait below, for a window to be gone from that list, would take this for
    // success.
    const auto wait = [&](const char* what, auto done) {
        for (;;) {
            if (!x.Connected()) Fail("lost Xvfb on " + display);
            if (done()) return;
            if (!windowManager.Running()) Fail("openbox exited before it " + std::string(what));
            if (TClock::now() >= deadline) Fail("openbox has not " + std::string(what) + " within the time limit");
            std::this_thread::sleep_for(PollInterval);
        }
    };
    const xcb_atom_t check = x.Atom("_NET_SUPPORTING_WM_CHECK");
    wait("announced itself on the root", [&] { return !x.Longs(x.Root(), check, XCB_ATOM_WINDOW).empty(); });

    // Requests that come in while openbox starts up can stay unread until the
    // next event wakes it, so a window of ours is mapped, with a root property
    // touched now and then, until openbox has managed it: from then on it
    // answers as it should.
    const xcb_atom_t clients = x.Atom("_NET_CLIENT_LIST");
    const xcb_atom_t nudge = x.Atom("_QB_XSERVER_NUDGE");
    const xcb_window_t probe = x.MapWindow();
    const auto listed = [&] {
        const auto list = x.Longs(x.Root(), clients, XCB_ATOM_WINDOW);
        return std::find(list.begin(), list.end(), probe) != list.end();
    };
    wait("managed a window", [&] {
        // The following round trip in Viewable pushes this request out, so openbox gets a fresh
        // event at each poll.
        x.Touch(nudge);
        return x.Viewable(probe) && listed();
    });
    x.Destroy(probe);
    // Tests then start with no trace of the probe in the client list.
    wait("let go of a destroyed window", [&] { return !listed(); });
}

std::vector<std::string> TXServer::Environment() const {
    std::vector<std::string> result = CurrentEnvironment();
    // The inherited entry has to go, not just be followed by a new one, since getenv returns the
    // first match. The "=" in the prefix keeps other variables whose names begin with DISPLAY.
    std::erase_if(result, [](const std::string& entry) { return entry.starts_with("DISPLAY="); });
    result.push_back("DISPLAY=" + display);
    return result;
}

TChildProcess TXServer::Start(const std::vector<std::string>& argv, const std::string& outputPath) const {
    return TChildProcess(argv, Environment(), outputPath);
}
