// The X11 backend against a private Xvfb, bare and under openbox, with
// windows made here through a connection of the test's own.
#include "WindowList.h"
#include "XServer.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;
using TWindowManager = TXServer::TWindowManager;

// WM_STATE values as ICCCM defines them; the core xcb header has no names for them.
constexpr std::uint32_t NormalState = 1;
constexpr std::uint32_t IconicState = 3;

// Polls every 5 ms until the condition holds or the time is up. The condition is tested before the
// deadline, so it runs at least once even with a zero timeout.
template <class Condition>
bool Eventually(Condition condition, std::chrono::milliseconds timeout = 5000ms) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
}

bool Contains(const std::vector<HWND>& windows, HWND window) {
    return std::find(windows.begin(), windows.end(), window) != windows.end();
}

// xcb allocates replies with malloc, so they have to be released with free, not delete.
template <class T>
using TReply = std::unique_ptr<T, decltype(&std::free)>;

// Takes ownership of a reply. Null means the server answered with an error or the connection
// broke; callers pass no place for the error, so its details are dropped and the exception says
// only that a request failed.
template <class T>
TReply<T> Own(T* reply) {
    if (!reply) throw std::runtime_error("X request of the test failed");
    return TReply<T>(reply, std::free);
}

// The test's own X client: makes windows and plays the part of their
// application.
class TClient {
public:
    explicit TClient(const std::string& display) : connection(xcb_connect(display.c_str(), nullptr)) {
        // xcb_connect returns an object even when it fails, so the error has to be asked for. That
        // object still needs xcb_disconnect, and the destructor does not run when a constructor
        // throws.
        if (xcb_connection_has_error(connection)) {
            xcb_disconnect(connection);
            throw std::runtime_error("test client cannot connect to " + display);
        }
        // The first screen's root; a screen number in the display name is not taken into account.
        root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    }
    ~TClient() { xcb_disconnect(connection); }
    TClient(const TClient&) = delete;
    TClient& operator=(const TClient&) = delete;

    xcb_window_t Root() const { return root; }

    xcb_atom_t Atom(const std::string& name) {
        auto& atom = atoms[name];
        // Zero is no valid atom, so a fresh map entry reads as not yet interned. Each name costs
        // one round trip, and the server creates atoms it does not know, because only_if_exists is
        // 0.
        if (!atom)
            atom = Own(xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr))->atom;
        return atom;
    }

    // A new top-level window, not mapped.
    xcb_window_t Create() {
        // The client picks the window id itself, so it can be used at once, but the request may
        // sit in xcb's buffer. Other connections, the backend's among them, can rely on the window
        // only after Sync.
        const xcb_window_t window = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, root, 10, 10, 200, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        return window;
    }

    // The bytes go out unconverted in format 8, and the type alone tells a reader their encoding.
    // That is how the Latin-1 cases pass raw bytes as STRING.
    void Text(xcb_window_t window, const std::string& property, const std::string& type, const std::string& text) {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, Atom(property), Atom(type), 8,
                            static_cast<std::uint32_t>(text.size()), text.data());
    }

    // In format 32 the length counts values, not bytes.
    void Longs(xcb_window_t window, const std::string& property, const std::string& type, const std::vector<std::uint32_t>& values) {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, Atom(property), Atom(type), 32,
                            static_cast<std::uint32_t>(values.size()), values.data());
    }

    void Atoms(xcb_window_t window, const std::string& property, const std::vector<std::string>& names) {
        std::vector<std::uint32_t> values;
        // The order of the names is kept, which matters for window types, where the first one
        // counts.
        for (const auto& name : names) values.push_back(Atom(name));
        Longs(window, property, "ATOM", values);
    }

    void Map(xcb_window_t window) { xcb_map_window(connection, window); }
    void Destroy(xcb_window_t window) { xcb_destroy_window(connection, window); }

    // Asks the window manager to iconify the window, the way applications do.
    void Iconify(xcb_window_t window) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = Atom("WM_CHANGE_STATE");
        event.data.data32[0] = IconicState;
        // The message goes to the root, and the mask delivers it to whoever selected substructure
        // events there, which is the window manager.
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
        Sync();
    }

    // Returns once the server has carried out everything sent so far.
    void Sync() { Own(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr)); }

    // Reads at most 4096 values. A property that is not set comes back with format 0 and so gives
    // an empty list, as does one in another format; a window that no longer exists makes Own
    // throw.
    std::vector<std::uint32_t> Longs(xcb_window_t window, const std::string& property) {
        const auto reply = Own(xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, Atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr));
        if (reply->format != 32) return {};
        const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
        return {values, values + reply->value_len};
    }

    std::uint8_t MapState(xcb_window_t window) {
        return Own(xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr))->map_state;
    }

    // The window manager keeps _NET_CLIENT_LIST on the root. Without one the property is absent
    // and the answer is false.
    bool Managed(xcb_window_t window) {
        const auto clients = Longs(root, "_NET_CLIENT_LIST");
        return std::find(clients.begin(), clients.end(), window) != clients.end();
    }

private:
    xcb_connection_t* connection;
    xcb_window_t root = 0;
    std::map<std::string, xcb_atom_t> atoms;
};

// Sets an environment variable for the scope of the object.
class TEnvironmentVariable {
public:
    // The name is kept as a pointer and used again in the destructor, so it must outlive the
    // object; a string literal does.
    TEnvironmentVariable(const char* name, const char* value) : name(name) {
        // Copied before Set, since changing the environment may invalidate the pointer getenv
        // returned. An unset variable leaves previous empty, which keeps it apart from one set to
        // an empty string.
        if (const char* old = std::getenv(name)) previous = old;
        Set(value);
    }
    ~TEnvironmentVariable() { Set(previous ? previous->c_str() : nullptr); }
    // Null removes the variable; an empty string keeps it set but empty.
    void Set(const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }

private:
    const char* name;
    std::optional<std::string> previous;
};

// One server of each kind, shared by the tests of a suite: openbox takes a
// while to come up.
class TX11Test : public testing::Test {
protected:
    static void TearDownTestSuite() {
        // The array is one static shared by all fixtures derived from this class. Each suite stops
        // its servers at its end, and StartOn starts them again for the next suite that needs
        // them.
        for (auto& server : servers) server.reset();
    }

    // Call it from SetUp. FAIL leaves only this function, but gtest skips the test body after a
    // fatal failure in SetUp, so tests can count on client and windows being set.
    void StartOn(TWindowManager manager) {
        this->manager = manager;
        // The enum value serves as the index, so a new kind of window manager needs another slot
        // in servers.
        auto& server = servers[static_cast<size_t>(manager)];
        try {
            if (!server) server = std::make_unique<TXServer>(manager);
            client = std::make_unique<TClient>(server->Display());
        } catch (const std::exception& e) {
            FAIL() << e.what();
        }
        // The backend reads DISPLAY when it first needs it, not when it is created, so the
        // variable has to stay set for the whole test.
        display = std::make_unique<TEnvironmentVariable>("DISPLAY", server->Display().c_str());
        windows = CreateX11WindowSystem();
    }

    void TearDown() override {
        // The backend goes first, while DISPLAY still names its server. After a failed StartOn
        // some of these are null, and resetting them does nothing.
        windows.reset();
        client.reset();  // its windows go with it
        display.reset();
    }

    bool UnderWindowManager() const { return manager != TWindowManager::None; }

    // Maps the windows and waits until they are on screen (and, under a
    // window manager, managed by it).
    void Show(const std::vector<xcb_window_t>& shown) {
        for (xcb_window_t window : shown) client->Map(window);
        client->Sync();
        // Sync is not enough under a window manager: the map request is redirected to it, and it
        // maps and lists the window in its own time.
        const bool ready = Eventually([&] {
            return std::all_of(shown.begin(), shown.end(), [&](xcb_window_t window) {
                return client->MapState(window) == XCB_MAP_STATE_VIEWABLE && (!UnderWindowManager() || client->Managed(window));
            });
        });
        // A failed assertion returns only from Show, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_TRUE(ready) << "windows did not come up";
    }

    static inline std::array<std::unique_ptr<TXServer>, 2> servers;
    TWindowManager manager = TWindowManager::None;
    std::unique_ptr<TClient> client;
    std::unique_ptr<TEnvironmentVariable> display;
    std::unique_ptr<TWindowSystem> windows;
};

class X11WindowsTest : public TX11Test, public testing::WithParamInterface<TWindowManager> {
protected:
    void SetUp() override { StartOn(GetParam()); }
};

enum class TOwner { None, Sibling, Root };

struct TWindowCase {
    const char* name;
    std::optional<std::string> netName;    // _NET_WM_NAME, UTF8_STRING
    std::optional<std::string> plainName;  // WM_NAME
    // Read only when plainName is set.
    const char* plainNameType;
    std::vector<std::string> types;   // _NET_WM_WINDOW_TYPE
    std::vector<std::string> states;  // _NET_WM_STATE
    TOwner owner;
    // From here on, what Describe should report.
    std::string title;
    bool tool;
};

// A non-empty _NET_WM_NAME beats WM_NAME, and an empty one counts as missing. Latin-1 bytes must
// come out as UTF-8: \xe9 becomes é. A hex escape swallows every hex digit after it, so a new case
// with a letter from a to f right behind one needs the literal split.
const std::vector<TWindowCase> WindowCases = {
    {"net name wins", "Отчёт.doc - Microsoft Word", "Report.doc", "STRING", {"_NET_WM_WINDOW_TYPE_NORMAL"}, {}, TOwner::None,
     "Отчёт.doc - Microsoft Word", false},
    {"Latin-1 name", std::nullopt, "Caf\xe9 cr\xe8me", "STRING", {}, {}, TOwner::None, "Café crème", false},
    {"UTF-8 name", std::nullopt, "Grüße.txt", "UTF8_STRING", {}, {}, TOwner::None, "Grüße.txt", false},
    {"compound text name", std::nullopt, "Na\xefve", "COMPOUND_TEXT", {}, {}, TOwner::None, "Naïve", false},
    {"empty net name", "", "Plain", "STRING", {}, {}, TOwner::None, "Plain", false},
    {"untitled", std::nullopt, std::nullopt, "", {}, {}, TOwner::None, "", false},
    {"dialog", "Save As", std::nullopt, "", {"_NET_WM_WINDOW_TYPE_DIALOG"}, {}, TOwner::Sibling, "Save As", false},
    {"transient for root", "Group dialog", std::nullopt, "", {}, {}, TOwner::Root, "Group dialog", false},
    {"utility", "Palette", std::nullopt, "", {"_NET_WM_WINDOW_TYPE_UTILITY"}, {}, TOwner::None, "Palette", true},
    {"toolbar", "Tools", std::nullopt, "", {"_NET_WM_WINDOW_TYPE_TOOLBAR"}, {}, TOwner::None, "Tools", true},
    {"first type counts", "Mixed", std::nullopt, "", {"_NET_WM_WINDOW_TYPE_UTILITY", "_NET_WM_WINDOW_TYPE_NORMAL"}, {},
     TOwner::None, "Mixed", true},
    {"skip taskbar", "Hidden from taskbar", std::nullopt, "", {"_NET_WM_WINDOW_TYPE_NORMAL"},
     {"_NET_WM_STATE_SKIP_TASKBAR"}, TOwner::None, "Hidden from taskbar", true},
};

TEST_P(X11WindowsTest, DescribesWhatTheApplicationSet) {
    // One owner serves all the sibling cases. It has to exist before them, as their
    // WM_TRANSIENT_FOR carries its id.
    const xcb_window_t owner = client->Create();
    std::vector<xcb_window_t> made;
    for (const auto& c : WindowCases) {
        const xcb_window_t window = client->Create();
        if (c.netName) client->Text(window, "_NET_WM_NAME", "UTF8_STRING", *c.netName);
        if (c.plainName) client->Text(window, "WM_NAME", c.plainNameType, *c.plainName);
        if (!c.types.empty()) client->Atoms(window, "_NET_WM_WINDOW_TYPE", c.types);
        if (!c.states.empty()) client->Atoms(window, "_NET_WM_STATE", c.states);
        // Naming the root as owner is how a dialog marks itself transient for its whole group. The
        // backend is expected to hand the root on as it stands, not to turn it into 0.
        if (c.owner != TOwner::None)
            client->Longs(window, "WM_TRANSIENT_FOR", "WINDOW", {c.owner == TOwner::Root ? client->Root() : owner});
        made.push_back(window);
    }
    std::vector<xcb_window_t> shown = made;
    shown.push_back(owner);
    ASSERT_NO_FATAL_FAILURE(Show(shown));

    const auto listed = windows->TopLevelWindows();
    for (size_t i = 0; i < WindowCases.size(); ++i) {
        const auto& c = WindowCases[i];
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Contains(listed, made[i]));
        const auto record = windows->Describe(made[i]);
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(record->Handle, made[i]);
        EXPECT_TRUE(record->Visible);
        EXPECT_EQ(record->Title, c.title);
        EXPECT_EQ(record->Tool, c.tool);
        EXPECT_EQ(record->Owner, c.owner == TOwner::None ? 0u : c.owner == TOwner::Root ? client->Root() : owner);
    }
    EXPECT_EQ(windows->Desktop(), client->Root());
}

TEST_P(X11WindowsTest, LongTitlesKeepWholeCharacters) {
    struct TCase {
        const char* name;
        const char* property;
        const char* type;
        std::string bytes;
        std::string title;  // what the bytes say, in UTF-8
    };
    // The single-byte x shifts the two-byte letters to odd offsets, so a cut after any even number
    // of bytes up to 3000 falls inside a letter. The whole text is 1 + 2 x 1500 = 3001 bytes.
    std::string cyrillic = "x", latin1, latin1InUtf8;
    for (int i = 0; i < 1500; ++i) cyrillic += "Ж";
    // Each Latin-1 byte grows to two in UTF-8, so these 1500 bytes make a title of up to 3000.
    for (int i = 0; i < 1500; ++i) latin1 += "\xe9", latin1InUtf8 += "é";
    const std::vector<TCase> cases = {
        {"UTF-8 cut mid-character", "_NET_WM_NAME", "UTF8_STRING", cyrillic, cyrillic},
        {"Latin-1", "WM_NAME", "STRING", latin1, latin1InUtf8},
    };

    std::vector<xcb_window_t> made;
    for (const auto& c : cases) {
        made.push_back(client->Create());
        client->Text(made.back(), c.property, c.type, c.bytes);
    }
    ASSERT_NO_FATAL_FAILURE(Show(made));
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const auto record = windows->Describe(made[i]);
        ASSERT_TRUE(record.has_value());
        const String& title = record->Title;
        // The backend may shorten a title, but not below the 79 characters that a caller's
        // 80-character buffer holds beside its terminator.
        EXPECT_GE(Length(title), 79);
        EXPECT_EQ(LeftChars(title, 79), LeftChars(cases[i].title, 79));
        // Whole characters only: the title is the first Length(title)
        // characters of the full one, byte for byte.
        EXPECT_EQ(title, LeftChars(cases[i].title, Length(title)));
    }
}

TEST_P(X11WindowsTest, NeverMappedWindowIsNotVisible) {
    const xcb_window_t hidden = client->Create();
    client->Text(hidden, "_NET_WM_NAME", "UTF8_STRING", "Never shown");
    const xcb_window_t first = client->Create();
    const xcb_window_t second = client->Create();
    ASSERT_NO_FATAL_FAILURE(Show({first, second}));

    const auto record = windows->Describe(hidden);
    ASSERT_TRUE(record.has_value());
    EXPECT_FALSE(record->Visible);
    EXPECT_EQ(record->Title, "Never shown");

    const auto listed = windows->TopLevelWindows();
    // A window manager lists only what it manages; the bare server lists
    // every child of the root, topmost first.
    EXPECT_EQ(Contains(listed, hidden), !UnderWindowManager());
    // Gives a position in the list, or the list's size for a window not in it, hence the two
    // assertions before it is used.
    const auto at = [&](xcb_window_t window) { return std::find(listed.begin(), listed.end(), window) - listed.begin(); };
    ASSERT_TRUE(Contains(listed, first));
    ASSERT_TRUE(Contains(listed, second));
    if (!UnderWindowManager()) {
        // A new window is stacked above its siblings and mapping does not restack it, so the one
        // created later comes first.
        EXPECT_LT(at(second), at(first));
    }
}

TEST_P(X11WindowsTest, DestroyedWindowIsGone) {
    const xcb_window_t window = client->Create();
    client->Text(window, "WM_NAME", "STRING", "Short-lived");
    ASSERT_NO_FATAL_FAILURE(Show({window}));
    // Shows that the window could be described before, so the empty answer below is due to its
    // destruction.
    ASSERT_TRUE(windows->Describe(window).has_value());

    client->Destroy(window);
    client->Sync();
    // The window itself is gone once Sync returns, but a window manager updates its client list
    // only after it has noticed, so the listing may lag and is polled. The bare server's list of
    // children is right at once.
    EXPECT_EQ(windows->Describe(window), std::nullopt);
    if (UnderWindowManager())
        EXPECT_TRUE(Eventually([&] { return !Contains(windows->TopLevelWindows(), window); }));
    else
        EXPECT_FALSE(Contains(windows->TopLevelWindows(), window));
    // The backend stays usable after the error the server answered with.
    EXPECT_EQ(windows->Desktop(), client->Root());
}

TEST_P(X11WindowsTest, PublicFunctionsSeeLiveWindows) {
    struct TRestore {
        ~TRestore() { SetWindowSystem(nullptr); }
    } restore;
    SetWindowSystem(CreateX11WindowSystem());

    const xcb_window_t document = client->Create();
    client->Text(document, "_NET_WM_NAME", "UTF8_STRING", "Отчёт.doc - Microsoft Word");
    const char wmClass[] = "winword.exe\0Opus\xc4pp";  // instance, class, each ended by a NUL
    client->Text(document, "WM_CLASS", "STRING", std::string(wmClass, sizeof wmClass));
    const xcb_window_t palette = client->Create();
    client->Text(palette, "WM_NAME", "STRING", "Palette");
    client->Text(palette, "WM_CLASS", "STRING", "palette");  // no class after the instance
    client->Atoms(palette, "_NET_WM_WINDOW_TYPE", {"_NET_WM_WINDOW_TYPE_UTILITY"});
    client->Longs(palette, "WM_TRANSIENT_FOR", "WINDOW", {document});
    const xcb_window_t hidden = client->Create();
    ASSERT_NO_FATAL_FAILURE(Show({document, palette}));

    std::vector<HWND> seen;
    EnumWindows([](HWND window, LPARAM value) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(value)->push_back(window);
        return TRUE;
    }, reinterpret_cast<LPARAM>(&seen));
    EXPECT_TRUE(Contains(seen, document));
    EXPECT_TRUE(Contains(seen, palette));
    EXPECT_EQ(seen, windows->TopLevelWindows());

    int calls = 0;
    EnumWindows([](HWND, LPARAM value) -> BOOL { return ++*reinterpret_cast<int*>(value) < 1; }, reinterpret_cast<LPARAM>(&calls));
    EXPECT_EQ(calls, 1);

    EXPECT_TRUE(IsWindowVisible(document));
    EXPECT_FALSE(IsWindowVisible(hidden));
    EXPECT_EQ(GetWindowLongPtr(document, GWLP_HWNDPARENT), 0);
    EXPECT_EQ(GetWindowLongPtr(palette, GWLP_HWNDPARENT), static_cast<LONG_PTR>(document));
    EXPECT_EQ(GetWindowLongPtr(document, GWL_EXSTYLE), 0);
    EXPECT_EQ(GetWindowLongPtr(palette, GWL_EXSTYLE), WS_EX_TOOLWINDOW);
    EXPECT_EQ(GetDesktopWindow(), client->Root());
    EXPECT_EQ(WindowTitle(document, 80), "Отчёт.doc - Microsoft Word");
    EXPECT_EQ(WindowTitle(document, 6), "Отчёт");
    EXPECT_EQ(WindowTitle(palette, 80), "Palette");
    EXPECT_EQ(WindowClass(document), "OpusÄpp");
    EXPECT_EQ(WindowClass(palette), "");

    client->Destroy(palette);
    client->Sync();
    EXPECT_FALSE(IsWindowVisible(palette));
    EXPECT_EQ(WindowTitle(palette, 80), "");
    EXPECT_EQ(WindowClass(palette), "");
}

// gtest accepts only letters, digits and underscores in these names.
INSTANTIATE_TEST_SUITE_P(X11, X11WindowsTest, testing::Values(TWindowManager::None, TWindowManager::Openbox),
                         [](const auto& info) { return info.param == TWindowManager::None ? "BareServer" : "Openbox"; });

class X11OpenboxTest : public TX11Test {
protected:
    void SetUp() override { StartOn(TWindowManager::Openbox); }
};

TEST_F(X11OpenboxTest, IconifiedWindowIsStillVisible) {
    const xcb_window_t window = client->Create();
    client->Text(window, "_NET_WM_NAME", "UTF8_STRING", "Minimised");
    ASSERT_NO_FATAL_FAILURE(Show({window}));

    client->Iconify(window);
    // The request is only a message to openbox, so its effect is awaited. The first WM_STATE value
    // is the state; the second, unused here, is the icon window.
    ASSERT_TRUE(Eventually([&] {
        const auto state = client->Longs(window, "WM_STATE");
        return !state.empty() && state[0] == IconicState;
    })) << "openbox did not iconify the window";
    // openbox unmaps what it iconifies: only the window manager's records
    // tell it from a closed window.
    EXPECT_EQ(client->MapState(window), XCB_MAP_STATE_UNMAPPED);

    EXPECT_TRUE(Contains(windows->TopLevelWindows(), window));
    const auto record = windows->Describe(window);
    ASSERT_TRUE(record.has_value());
    EXPECT_TRUE(record->Visible);
    EXPECT_EQ(record->Title, "Minimised");
}

class X11BareServerTest : public TX11Test {
protected:
    void SetUp() override { StartOn(TWindowManager::None); }
};

// What a window manager records for an unmapped window, written by hand.
TEST_F(X11BareServerTest, UnmappedWindowCountsAsVisibleOnlyWhenIconic) {
    struct TCase {
        const char* name;
        // The state, then the icon window.
        std::vector<std::uint32_t> wmState;  // WM_STATE, empty for none
        std::vector<std::string> netState;
        bool visible;
    };
    const std::vector<TCase> cases = {
        {"no state", {}, {}, false},
        {"withdrawn", {0, 0}, {}, false},
        {"normal but unmapped", {NormalState, 0}, {}, false},
        {"iconic", {IconicState, 0}, {}, true},
        {"hidden", {}, {"_NET_WM_STATE_HIDDEN"}, true},
        {"other states only", {}, {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_ABOVE"}, false},
    };
    std::vector<xcb_window_t> made;
    for (const auto& c : cases) {
        made.push_back(client->Create());
        if (!c.wmState.empty()) client->Longs(made.back(), "WM_STATE", "WM_STATE", c.wmState);
        if (!c.netState.empty()) client->Atoms(made.back(), "_NET_WM_STATE", c.netState);
    }
    // Show is not used because the windows must stay unmapped. Sync makes sure their properties
    // are in place before the backend reads them over its own connection.
    client->Sync();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const auto record = windows->Describe(made[i]);
        ASSERT_TRUE(record.has_value());
        // Among these unmapped windows only state 3 or _NET_WM_STATE_HIDDEN makes one visible.
        // State 1 does not: it claims a window on screen, and this one is not.
        EXPECT_EQ(record->Visible, cases[i].visible);
    }
}

TEST_F(X11BareServerTest, DisplayIsReadWhenFirstNeeded) {
    // A copy, since the loop changes the variable. StartOn has set it, so it is not null.
    const std::string reachable = std::getenv("DISPLAY");
    const xcb_window_t window = client->Create();
    client->Sync();
    // The cast gives both elements the same type; a bare nullptr beside a string literal would not
    // let the list's type be deduced.
    for (const char* value : {static_cast<const char*>(nullptr), ""}) {
        SCOPED_TRACE(value ? "empty DISPLAY" : "no DISPLAY");
        display->Set(value);
        auto backend = CreateX11WindowSystem();
        // With no display named, the backend reports an empty desktop and not an error, unlike a
        // display that is named but cannot be reached.
        EXPECT_TRUE(backend->TopLevelWindows().empty());
        EXPECT_EQ(backend->Describe(client->Root()), std::nullopt);
        EXPECT_EQ(backend->Desktop(), 0u);

        // The same backend object must pick up the new value, so the empty answers above must not
        // have been remembered.
        display->Set(reachable.c_str());
        EXPECT_EQ(backend->Desktop(), client->Root());
        EXPECT_TRUE(Contains(backend->TopLevelWindows(), window));
    }
}

TEST_F(X11BareServerTest, UnreachableServerIsAnError) {
    const std::string reachable = std::getenv("DISPLAY");
    // The first value is well formed but no server is expected there; the second cannot be parsed
    // as a display at all.
    for (const char* value : {":987", "no display here"}) {
        SCOPED_TRACE(value);
        display->Set(value);
        auto backend = CreateX11WindowSystem();
        // The second attempt checks that a failure is raised again and does not turn into an empty
        // answer.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                backend->TopLevelWindows();
                ADD_FAILURE() << "no error";
            } catch (const Exception& e) {
                EXPECT_NE(std::string(e.what()).find("X server connection failed"), std::string::npos) << e.what();
            }
        }
        EXPECT_THROW(backend->Describe(1), Exception);
        EXPECT_THROW(backend->Desktop(), Exception);

        // Nothing sticks: the next call tries again.
        display->Set(reachable.c_str());
        EXPECT_EQ(backend->Desktop(), client->Root());
    }
}

TEST_F(X11BareServerTest, LostServerIsAnErrorUntilReconnected) {
    // A server of this test's own, because stopping the shared one would break the tests after it.
    // client stays connected to the shared server.
    std::optional<TXServer> doomed;
    try {
        doomed.emplace();
    } catch (const std::exception& e) {
        FAIL() << e.what();
    }
    const std::string reachable = std::getenv("DISPLAY");
    display->Set(doomed->Display().c_str());
    auto backend = CreateX11WindowSystem();
    // This call makes the backend connect. Without it the server would be gone before the first
    // connection, and the error would be the failed one instead of the lost one.
    ASSERT_NE(backend->Desktop(), 0u);
    doomed.reset();

    try {
        backend->TopLevelWindows();
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_NE(std::string(e.what()).find("X server connection lost"), std::string::npos) << e.what();
    }
    const xcb_window_t window = client->Create();
    client->Sync();
    // The call that met the loss has raised it; the next one connects afresh to whatever DISPLAY
    // names now, here the shared server with the new window.
    display->Set(reachable.c_str());
    EXPECT_TRUE(Contains(backend->TopLevelWindows(), window));
}

}  // namespace
