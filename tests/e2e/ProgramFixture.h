// The real program on a real X server, driven through its window as a user
// would: clicks, the window's pixels, and the files it leaves.
#pragma once

#include "Documents.h"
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

struct Rect {
    int x, y, width, height;
};

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("DISPLAY", x.Display().c_str(), 1); }
    void TearDown() override { unsetenv("DISPLAY"); }

    // extra: "NAME=value" entries of the program's environment, in place of
    // any inherited of the same name.
    TChildProcess Start(const std::string& program = QUIREBIND_EXE, const std::vector<std::string>& extra = {}) {
        std::vector<std::string> env;
        for (const std::string& entry : x.Environment())
            if (entry.rfind("QT_QPA_PLATFORM=", 0) != 0 && entry.rfind("XDG_CONFIG_HOME=", 0) != 0 &&
                entry.rfind("LSAN_OPTIONS=", 0) != 0 && entry.rfind("ASAN_OPTIONS=", 0) != 0)
                env.push_back(entry);
        env.push_back("QT_QPA_PLATFORM=xcb");
        env.push_back("LSAN_OPTIONS=suppressions=" LSAN_SUPPRESSIONS);
        // As the test binaries set it; and full stacks, so that what Qt's
        // D-Bus thread leaves at exit is seen to be its own and suppressed.
        env.push_back("ASAN_OPTIONS=intercept_tls_get_addr=0:fast_unwind_on_malloc=0");
        env.push_back("XDG_CONFIG_HOME=" + config.Path().string());
        for (const std::string& entry : extra) {
            const std::string name = entry.substr(0, entry.find('=') + 1);
            std::erase_if(env, [&](const std::string& inherited) { return inherited.rfind(name, 0) == 0; });
            env.push_back(entry);
        }
        return TChildProcess({program}, env, Log().string());
    }
    std::filesystem::path Log() const { return config.Path("program.log"); }
    std::filesystem::path Settings() const { return config.Path("quirebind/registry.reg"); }

    // The program's main window, once it is mapped with its title; another
    // than other, where a second program shows a window of the same title.
    static HWND WaitForWindow(const std::string& title, HWND other = 0) {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        auto windows = CreateX11WindowSystem();
        while (std::chrono::steady_clock::now() < deadline) {
            for (HWND w : windows->TopLevelWindows()) {
                const auto record = windows->Describe(w);
                if (w != other && record && record->Visible && record->Title == title) return w;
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
        ExpectCleanExit(program, 15s);
    }
    void ExpectCleanExit(TChildProcess& program, std::chrono::seconds within) const {
        const std::optional<int> status = program.Wait(within);
        ASSERT_TRUE(status.has_value()) << "the program did not end\n" << Read(Log());
        ASSERT_TRUE(WIFEXITED(*status));
        EXPECT_EQ(WEXITSTATUS(*status), 0) << Read(Log());
    }
    // Remembered settings for the next start, in the store's file format.
    void Remember(const std::string& values) const {
        std::filesystem::create_directories(Settings().parent_path());
        std::ofstream(Settings()) << "Windows Registry Editor Version 5.00\n\n"
                                     "[HKEY_CURRENT_USER\\Software\\Quirebind\\config]\n"
                                  << values;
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

}  // namespace
