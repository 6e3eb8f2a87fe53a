// The real program on a real X server: its window appears with its title,
// size and icon, and the Close button ends it.
#include "TempDir.h"
#include "WindowList.h"
#include "XServer.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <sys/wait.h>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

using namespace std::chrono_literals;

std::vector<std::string> ProgramEnvironment(const TXServer& x, const TempDir& config) {
    std::vector<std::string> env;
    for (const std::string& entry : x.Environment())
        if (entry.rfind("QT_QPA_PLATFORM=", 0) != 0 && entry.rfind("XDG_CONFIG_HOME=", 0) != 0 &&
            entry.rfind("LSAN_OPTIONS=", 0) != 0)
            env.push_back(entry);
    env.push_back("QT_QPA_PLATFORM=xcb");
    env.push_back("LSAN_OPTIONS=suppressions=" LSAN_SUPPRESSIONS);
    env.push_back("XDG_CONFIG_HOME=" + config.Path().string());
    return env;
}

// The program's main window, once it is mapped with its title.
HWND WaitForWindow(const std::string& title) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
        auto windows = CreateX11WindowSystem();
        for (HWND w : windows->TopLevelWindows()) {
            const auto record = windows->Describe(w);
            if (record && record->Visible && record->Title == title) return w;
        }
        std::this_thread::sleep_for(50ms);
    }
    return 0;
}

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Geometry {
    int x, y, width, height;
    std::uint32_t iconWidth, iconHeight;
};

Geometry Inspect(const std::string& display, HWND window) {
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    Geometry g{};
    auto* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    auto* translated =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, geometry->root, 0, 0), nullptr);
    g = {translated->dst_x, translated->dst_y, geometry->width, geometry->height, 0, 0};
    free(translated);
    free(geometry);
    const char name[] = "_NET_WM_ICON";
    auto* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof name - 1, name), nullptr);
    if (atom && atom->atom != XCB_ATOM_NONE) {
        auto* icon = xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, atom->atom, XCB_ATOM_CARDINAL, 0, 2), nullptr);
        if (icon && xcb_get_property_value_length(icon) == 8) {
            const auto* size = static_cast<const std::uint32_t*>(xcb_get_property_value(icon));
            g.iconWidth = size[0];
            g.iconHeight = size[1];
        }
        free(icon);
    }
    free(atom);
    xcb_disconnect(c);
    return g;
}

}  // namespace

TEST(StartupTest, TheWindowAppearsAndTheCloseButtonEndsTheProgram) {
    const TXServer x;
    const TempDir config;
    TChildProcess program({QUIREBIND_EXE}, ProgramEnvironment(x, config), config.Path("program.log").string());
    setenv("DISPLAY", x.Display().c_str(), 1);
    const HWND window = WaitForWindow("g");
    ASSERT_NE(window, 0u) << "no window titled g appeared";

    const Geometry g = Inspect(x.Display(), window);
    EXPECT_EQ(g.x, 192);
    EXPECT_EQ(g.y, 107);
    EXPECT_EQ(g.width, 368);
    EXPECT_EQ(g.height, 416);
    EXPECT_EQ(g.iconWidth, 32u);
    EXPECT_EQ(g.iconHeight, 32u);

    // Button4 ("Закрыть") is at 285,184 and 75x25 in the window.
    const std::string click = "xdotool mousemove --sync --window " + std::to_string(window) + " 322 196 click 1";
    TChildProcess clicker({"sh", "-c", click}, x.Environment());
    ASSERT_TRUE(clicker.Wait(10s).has_value());
    const std::optional<int> status = program.Wait(15s);
    ASSERT_TRUE(status.has_value()) << "the program did not end after Close was clicked";
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0) << ReadAll(config.Path("program.log"));
    unsetenv("DISPLAY");
}
