// The real program on a real X server: its window appears with its title,
// place, size and icon; remembered settings make the first check report
// ready; the Close button saves the settings and ends the program.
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

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Rect {
    int x, y, width, height;
};

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("DISPLAY", x.Display().c_str(), 1); }
    void TearDown() override { unsetenv("DISPLAY"); }

    TChildProcess Start() {
        std::vector<std::string> env;
        for (const std::string& entry : x.Environment())
            if (entry.rfind("QT_QPA_PLATFORM=", 0) != 0 && entry.rfind("XDG_CONFIG_HOME=", 0) != 0 &&
                entry.rfind("LSAN_OPTIONS=", 0) != 0)
                env.push_back(entry);
        env.push_back("QT_QPA_PLATFORM=xcb");
        env.push_back("LSAN_OPTIONS=suppressions=" LSAN_SUPPRESSIONS);
        env.push_back("XDG_CONFIG_HOME=" + config.Path().string());
        return TChildProcess({QUIREBIND_EXE}, env, Log().string());
    }
    std::filesystem::path Log() const { return config.Path("program.log"); }
    std::filesystem::path Settings() const { return config.Path("quirebind/registry.reg"); }

    // The program's main window, once it is mapped with its title.
    static HWND WaitForWindow(const std::string& title) {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        auto windows = CreateX11WindowSystem();
        while (std::chrono::steady_clock::now() < deadline) {
            for (HWND w : windows->TopLevelWindows()) {
                const auto record = windows->Describe(w);
                if (record && record->Visible && record->Title == title) return w;
            }
            std::this_thread::sleep_for(50ms);
        }
        return 0;
    }
    // Moves away first: a synchronous move to where the pointer already is
    // would wait forever.
    void Click(HWND window, int x, int y) const {
        const std::string command = "xdotool mousemove 0 0 mousemove --sync --window " + std::to_string(window) + " " +
                                    std::to_string(x) + " " + std::to_string(y) + " click 1";
        TChildProcess clicker({"sh", "-c", command}, this->x.Environment());
        ASSERT_TRUE(clicker.Wait(10s).has_value());
    }
    // Ends the program through its Close button (285,184 75x25).
    void CloseThroughButton(TChildProcess& program, HWND window) const {
        Click(window, 322, 196);
        const std::optional<int> status = program.Wait(15s);
        ASSERT_TRUE(status.has_value()) << "the program did not end after Close was clicked";
        ASSERT_TRUE(WIFEXITED(*status));
        EXPECT_EQ(WEXITSTATUS(*status), 0) << ReadAll(Log());
    }
    // Pixels of nearly black text in rect: enabled captions have them,
    // disabled ones are drawn grey.
    int DarkPixels(HWND window, Rect r) const {
        xcb_connection_t* c = xcb_connect(x.Display().c_str(), nullptr);
        auto* image = xcb_get_image_reply(
            c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, static_cast<int16_t>(r.x), static_cast<int16_t>(r.y),
                             static_cast<uint16_t>(r.width), static_cast<uint16_t>(r.height), ~0u),
            nullptr);
        int dark = 0;
        if (image && image->depth == 24) {
            const uint8_t* p = xcb_get_image_data(image);
            for (int i = 0; i + 3 < xcb_get_image_data_length(image); i += 4) dark += p[i] < 80 && p[i + 1] < 80 && p[i + 2] < 80;
        }
        free(image);
        xcb_disconnect(c);
        return dark;
    }
    // Xvfb shows a window black until the program has painted it.
    bool WaitUntilPainted(HWND window) const {
        const auto deadline = std::chrono::steady_clock::now() + 15s;
        while (std::chrono::steady_clock::now() < deadline) {
            if (DarkPixels(window, {0, 0, 8, 8}) == 0) return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }
    bool WaitUntilMergeEnabled(HWND window) const {
        const auto deadline = std::chrono::steady_clock::now() + 15s;
        while (std::chrono::steady_clock::now() < deadline) {
            if (DarkPixels(window, MergeCaption) > 10) return true;
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }

    static constexpr Rect MergeCaption = {295, 140, 55, 25};
    const TXServer x;
    const TempDir config;
};

struct Geometry {
    int x, y, width, height;
    std::uint32_t iconWidth, iconHeight;
};

Geometry Inspect(const std::string& display, HWND window) {
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    auto* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    auto* translated =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, geometry->root, 0, 0), nullptr);
    Geometry g{translated->dst_x, translated->dst_y, geometry->width, geometry->height, 0, 0};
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

TEST_F(ProgramTest, TheWindowAppearsAndTheCloseButtonEndsTheProgram) {
    TChildProcess program = Start();
    const HWND window = WaitForWindow("g");
    ASSERT_NE(window, 0u) << "no window titled g appeared\n" << ReadAll(Log());
    const Geometry g = Inspect(x.Display(), window);
    EXPECT_EQ(g.x, 192);
    EXPECT_EQ(g.y, 107);
    EXPECT_EQ(g.width, 368);
    EXPECT_EQ(g.height, 416);
    EXPECT_EQ(g.iconWidth, 32u);
    EXPECT_EQ(g.iconHeight, 32u);
    ASSERT_TRUE(WaitUntilPainted(window));
    EXPECT_EQ(DarkPixels(window, MergeCaption), 0) << "Merge starts disabled";
    CloseThroughButton(program, window);
    EXPECT_NE(ReadAll(Settings()).find("\"save_config\"=dword:00000001"), std::string::npos);
}

TEST_F(ProgramTest, SettingsSavedOnCloseAreLoadedAtTheNextStart) {
    const TempDir docs, out;
    docs.Write("a.doc");
    docs.Write("b.doc");
    std::filesystem::create_directories(Settings().parent_path());
    std::ofstream(Settings()) << "Windows Registry Editor Version 5.00\n\n"
                                 "[HKEY_CURRENT_USER\\Software\\Quirebind\\config]\n"
                                 "\"save_config\"=dword:00000001\n"
                                 "\"sour_path\"=\"" << docs.Folder() << "\"\n"
                              << "\"dest_file\"=\"" << out.Folder() << "all.doc\"\n";
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        TChildProcess program = Start();
        const HWND window = WaitForWindow("g");
        ASSERT_NE(window, 0u) << ReadAll(Log());
        ASSERT_TRUE(WaitUntilPainted(window));
        EXPECT_TRUE(WaitUntilMergeEnabled(window)) << "the first check should find the remembered folder ready";
        CloseThroughButton(program, window);
        const std::string saved = ReadAll(Settings());
        EXPECT_NE(saved.find("\"sour_path\"=\"" + docs.Folder() + "\""), std::string::npos) << saved;
        EXPECT_NE(saved.find("\"shutdown_on_complite\"=dword:00000000"), std::string::npos) << saved;
    }
}
