// The X11 window system backend, on plain libxcb. Every question is asked
// with all of its requests sent before the first reply is awaited, so one
// call costs one round trip to the server.
#include "WindowList.h"

#include "TextBytes.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

namespace {

// xcb hands out replies and errors allocated with malloc.
struct TFree {
    void operator()(void* p) const { std::free(p); }
};
template <class T>
using TReply = std::unique_ptr<T, TFree>;

enum TAtom {
    NetClientList,
    NetWmState,
    NetWmStateHidden,
    NetWmStateSkipTaskbar,
    NetWmWindowType,
    NetWmWindowTypeNormal,
    NetWmWindowTypeDialog,
    NetWmName,
    Utf8String,
    WmState,
    AtomCount
};

constexpr std::array<const char*, AtomCount> AtomNames = {
    "_NET_CLIENT_LIST",
    "_NET_WM_STATE",
    "_NET_WM_STATE_HIDDEN",
    "_NET_WM_STATE_SKIP_TASKBAR",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_WINDOW_TYPE_DIALOG",
    "_NET_WM_NAME",
    "UTF8_STRING",
    "WM_STATE",
};

// Callers look at the first 79 characters of a title; 1024 bytes hold them
// in any encoding.
constexpr std::uint32_t MaxTitleLongs = 1024 / 4;
constexpr std::uint32_t MaxStateAtoms = 64;
// WM_CLASS holds two names, instance and class, each NUL-terminated.
constexpr std::uint32_t MaxClassLongs = 1024 / 4;
constexpr std::uint32_t MaxClients = 65536;
constexpr std::uint32_t IconicState = 3;

String ConnectionErrorText(int code) {
    switch (code) {
    case XCB_CONN_ERROR: return "socket, pipe or stream error";
    case XCB_CONN_CLOSED_EXT_NOTSUPPORTED: return "extension not supported";
    case XCB_CONN_CLOSED_MEM_INSUFFICIENT: return "out of memory";
    case XCB_CONN_CLOSED_REQ_LEN_EXCEED: return "request too long";
    case XCB_CONN_CLOSED_PARSE_ERR: return "invalid display name";
    case XCB_CONN_CLOSED_INVALID_SCREEN: return "no such screen";
    case XCB_CONN_CLOSED_FDPASSING_FAILED: return "file descriptor passing failed";
    default: return "error " + IntToStr(code);
    }
}

// The property's items when it has the expected item size, else none.
template <class T>
std::span<const T> Items(const xcb_get_property_reply_t* reply) {
    if (!reply || reply->format != sizeof(T) * 8) return {};
    return {static_cast<const T*>(xcb_get_property_value(reply)), reply->value_len};
}

bool Contains(std::span<const std::uint32_t> atoms, xcb_atom_t atom) {
    return std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
}

// A bounded read may cut the last character of a UTF-8 text short.
void DropPartialCharacter(String& s) {
    size_t lead = s.size();
    size_t continuations = 0;
    while (lead > 0 && continuations < 3 && IsUtf8Continuation(s[lead - 1])) {
        --lead;
        ++continuations;
    }
    if (lead == 0) return;
    const auto c = static_cast<unsigned char>(s[lead - 1]);
    const size_t needed = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (continuations < needed) s.resize(lead - 1);
}

String Latin1ToUtf8(std::span<const char> bytes) {
    String result;
    result.reserve(bytes.size() * 2);
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            result += ch;
        } else {
            result += static_cast<char>(0xC0 | (c >> 6));
            result += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return result;
}

// The second of WM_CLASS's two names, in Latin-1 as ICCCM has it.
String ClassPart(const xcb_get_property_reply_t* reply) {
    const auto bytes = Items<char>(reply);
    const auto instanceEnd = std::find(bytes.begin(), bytes.end(), '\0');
    if (instanceEnd == bytes.end()) return {};
    const auto classEnd = std::find(instanceEnd + 1, bytes.end(), '\0');
    return Latin1ToUtf8(bytes.subspan(static_cast<size_t>(instanceEnd + 1 - bytes.begin()),
                                      static_cast<size_t>(classEnd - instanceEnd - 1)));
}

// Requests of one batch, answered in order; remembers what went wrong so that
// every reply is still collected (xcb would keep uncollected ones forever).
class TBatch {
public:
    explicit TBatch(xcb_connection_t* connection) : connection(connection) {}

    template <class Reply, class Cookie>
    TReply<Reply> Take(Reply* (*fetch)(xcb_connection_t*, Cookie, xcb_generic_error_t**), Cookie cookie) {
        xcb_generic_error_t* rawError = nullptr;
        TReply<Reply> reply(fetch(connection, cookie, &rawError));
        const TReply<xcb_generic_error_t> error(rawError);
        if (error) {
            if (error->error_code == XCB_WINDOW)
                badWindow = true;
            else
                errorCode = error->error_code;
        } else if (!reply) {
            broken = true;
        }
        return reply;
    }

    bool Broken() const { return broken; }
    bool BadWindow() const { return badWindow; }
    int ErrorCode() const { return errorCode; }

private:
    xcb_connection_t* connection;
    bool broken = false;
    bool badWindow = false;
    int errorCode = 0;
};

class TX11WindowSystem final : public TWindowSystem {
public:
    ~TX11WindowSystem() override { Disconnect(); }

    std::vector<HWND> TopLevelWindows() override {
        if (!Connect()) return {};
        TBatch batch(connection);
        const auto clients = batch.Take(xcb_get_property_reply, Property(root, atoms[NetClientList], XCB_ATOM_WINDOW, MaxClients));
        Check(batch);
        if (clients->type == XCB_ATOM_WINDOW) {
            const auto windows = Items<std::uint32_t>(clients.get());
            return {windows.begin(), windows.end()};
        }

        // No window manager: the root's children, listed bottom to top.
        const auto tree = batch.Take(xcb_query_tree_reply, xcb_query_tree(connection, root));
        Check(batch);
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        const int count = xcb_query_tree_children_length(tree.get());
        return {std::make_reverse_iterator(children + count), std::make_reverse_iterator(children)};
    }

    std::optional<TWindowRecord> Describe(HWND window) override {
        if (!Connect()) return std::nullopt;
        const auto attributesCookie = xcb_get_window_attributes(connection, window);
        const auto transientCookie = Property(window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 1);
        const auto netStateCookie = Property(window, atoms[NetWmState], XCB_ATOM_ATOM, MaxStateAtoms);
        const auto typeCookie = Property(window, atoms[NetWmWindowType], XCB_ATOM_ATOM, 1);
        const auto netNameCookie = Property(window, atoms[NetWmName], atoms[Utf8String], MaxTitleLongs);
        const auto nameCookie = Property(window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, MaxTitleLongs);
        const auto wmStateCookie = Property(window, atoms[WmState], atoms[WmState], 1);
        const auto classCookie = Property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, MaxClassLongs);

        TBatch batch(connection);
        const auto attributes = batch.Take(xcb_get_window_attributes_reply, attributesCookie);
        const auto transient = batch.Take(xcb_get_property_reply, transientCookie);
        const auto netState = batch.Take(xcb_get_property_reply, netStateCookie);
        const auto type = batch.Take(xcb_get_property_reply, typeCookie);
        const auto netName = batch.Take(xcb_get_property_reply, netNameCookie);
        const auto name = batch.Take(xcb_get_property_reply, nameCookie);
        const auto wmState = batch.Take(xcb_get_property_reply, wmStateCookie);
        const auto windowClass = batch.Take(xcb_get_property_reply, classCookie);
        // Windows come and go while they are being read: one that is gone is
        // skipped, not an error.
        if (batch.BadWindow() && !batch.Broken()) return std::nullopt;
        Check(batch);

        const auto states = Items<std::uint32_t>(netState.get());
        const auto wmStateItems = Items<std::uint32_t>(wmState.get());
        const bool iconic = (!wmStateItems.empty() && wmStateItems[0] == IconicState) || Contains(states, atoms[NetWmStateHidden]);
        const auto types = Items<std::uint32_t>(type.get());
        const auto owner = Items<std::uint32_t>(transient.get());

        TWindowRecord record;
        record.Handle = window;
        record.Visible = attributes->map_state != XCB_MAP_STATE_UNMAPPED || iconic;
        record.Owner = owner.empty() ? 0 : owner[0];
        record.Tool = Contains(states, atoms[NetWmStateSkipTaskbar]) ||
                      (!types.empty() && types[0] != atoms[NetWmWindowTypeNormal] && types[0] != atoms[NetWmWindowTypeDialog]);
        record.Title = Title(netName.get());
        if (record.Title.empty()) record.Title = Title(name.get());
        record.Class = ClassPart(windowClass.get());
        return record;
    }

    HWND Desktop() override { return Connect() ? root : 0; }

private:
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    std::array<xcb_atom_t, AtomCount> atoms{};

    // False without $DISPLAY. $DISPLAY is read here so that it can be set
    // after the backend was made.
    bool Connect() {
        if (connection) {
            if (xcb_connection_has_error(connection)) Lost();
            return true;
        }
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) return false;

        int screenNumber = 0;
        xcb_connection_t* opened = xcb_connect(display, &screenNumber);
        if (const int error = xcb_connection_has_error(opened)) {
            xcb_disconnect(opened);
            throw Exception("X server connection failed (" + String(display) + "): " + ConnectionErrorText(error));
        }
        connection = opened;

        auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
        if (screens.rem <= 0) {
            Disconnect();
            throw Exception("X server connection failed (" + String(display) + "): " + ConnectionErrorText(XCB_CONN_CLOSED_INVALID_SCREEN));
        }
        root = screens.data->root;
        InternAtoms();
        return true;
    }

    void InternAtoms() {
        std::array<xcb_intern_atom_cookie_t, AtomCount> cookies{};
        for (size_t i = 0; i < AtomCount; ++i)
            cookies[i] = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(AtomNames[i])), AtomNames[i]);
        TBatch batch(connection);
        for (size_t i = 0; i < AtomCount; ++i) {
            const auto reply = batch.Take(xcb_intern_atom_reply, cookies[i]);
            atoms[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        }
        Check(batch);
    }

    void Disconnect() {
        if (connection) xcb_disconnect(connection);
        connection = nullptr;
        root = 0;
        atoms = {};
    }

    // Drops the broken connection so that the next call connects afresh.
    [[noreturn]] void Lost() {
        const int error = xcb_connection_has_error(connection);
        Disconnect();
        throw Exception("X server connection lost" + (error ? ": " + ConnectionErrorText(error) : String()));
    }

    void Check(const TBatch& batch) {
        if (batch.Broken() || xcb_connection_has_error(connection)) Lost();
        if (batch.BadWindow() || batch.ErrorCode())
            throw Exception("X request failed with error " + IntToStr(batch.BadWindow() ? XCB_WINDOW : batch.ErrorCode()));
    }

    xcb_get_property_cookie_t Property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, std::uint32_t longs) {
        return xcb_get_property(connection, 0, window, property, type, 0, longs);
    }

    // A text property as UTF-8: UTF8_STRING as it is, anything else (STRING,
    // COMPOUND_TEXT) read as Latin-1. A NUL ends the first of a list of texts.
    String Title(const xcb_get_property_reply_t* reply) const {
        auto bytes = Items<char>(reply);
        const auto end = std::find(bytes.begin(), bytes.end(), '\0');
        const bool cutShort = end == bytes.end() && reply && reply->bytes_after > 0;
        bytes = bytes.first(static_cast<size_t>(end - bytes.begin()));
        if (reply && reply->type == atoms[Utf8String]) {
            String text(bytes.begin(), bytes.end());
            if (cutShort) DropPartialCharacter(text);
            return text;
        }
        return Latin1ToUtf8(bytes);
    }
};

}  // namespace

std::unique_ptr<TWindowSystem> CreateX11WindowSystem() { return std::make_unique<TX11WindowSystem>(); }
