// The real program while its merge runs, with the real engine: the desktop's
// requests for the selections the program owns are answered and its window
// is repainted all through the run, with the engine shown or not; a click
// or a key press made during the run is dropped, never delivered once the
// run lets events through.
#include "ProgramFixture.h"
#include "Selections.h"

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Edit1: 16,24 257x21 in the window.
constexpr int EditY = 34;

class RunningMergeTest : public ProgramTest {
protected:
    // Remembered settings for a run over three documents that ends the
    // program; the engine shown as asked.
    void RememberRun(bool shown) {
        MakeDocs({{"a.doc", "<p>alpha words</p>"}, {"b.doc", "<p>bravo words</p>"}, {"c.doc", "<p>charlie words</p>"}},
                 docs.Path(), scratch);
        Remember("\"save_config\"=dword:00000001\n\"sour_path\"=\"" + docs.Folder() + "\"\n\"dest_file\"=\"" + result +
                 "\"\n\"shutdown_on_complite\"=dword:00000001\n\"show_ms_word\"=dword:0000000" + (shown ? "1" : "0") +
                 "\n\"dnot_close_ms_word\"=dword:00000000\n");
    }
    HWND StartReady(TChildProcess& program) {
        program = Start();
        const HWND window = WaitForWindow("g");
        EXPECT_NE(window, 0u) << Read(Log());
        if (!window || !WaitUntilPainted(window) || !WaitUntilMergeEnabled(window)) {
            ADD_FAILURE() << "the program did not become ready\n" << Read(Log());
            return 0;
        }
        return window;
    }
    void Xdotool(const std::string& arguments) const {
        TChildProcess tool({"sh", "-c", "xdotool " + arguments}, x.Environment());
        ASSERT_TRUE(tool.Wait(10s).has_value());
    }
    void ExpectMerged() const {
        ASSERT_TRUE(fs::exists(result)) << Read(Log());
        ExpectInOrder({"alpha words", "bravo words", "charlie words"}, DocText(result, scratch));
    }

    const TempDir docs, out, scratch;
    const std::string result = out.Folder() + "all.doc";
};

class ServedRunTest : public RunningMergeTest, public ::testing::WithParamInterface<bool> {};

// Covers the window's top left corner with a black window of this client's
// and takes it away again, leaving that corner for the program to repaint;
// false when the window is gone.
bool Cover(const std::string& display, HWND window) {
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    auto* at = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, screen->root, 0, 0), nullptr);
    if (!at) {
        xcb_disconnect(c);
        return false;
    }
    const xcb_window_t cover = xcb_generate_id(c);
    const uint32_t values[] = {screen->black_pixel, 1};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, cover, screen->root, at->dst_x, at->dst_y, 40, 40, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    free(at);
    xcb_map_window(c, cover);
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // mapped and drawn
    xcb_unmap_window(c, cover);
    xcb_destroy_window(c, cover);
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_disconnect(c);
    return true;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Engine, ServedRunTest, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Shown" : "Hidden"); });

TEST_P(ServedRunTest, SelectionsAreAnsweredAndTheWindowRepaintedAllThroughTheRun) {
    RememberRun(GetParam());
    TChildProcess program;
    const HWND window = StartReady(program);
    ASSERT_NE(window, 0u);
    // The program owns PRIMARY (the text dragged over in Edit1) and
    // CLIPBOARD (copied from there).
    // On a loaded machine the first gesture can reach the window before it
    // takes input, so it is made again until both selections are owned.
    TSelectionClient client(x.Display());
    const auto owned = [&] {
        for (const char* selection : {"PRIMARY", "CLIPBOARD"})
            if (client.Text(selection, 5s) != docs.Folder()) return false;
        return true;
    };
    bool selected = false;
    for (int attempt = 0; attempt < 3 && !selected; ++attempt) {
        Xdotool("mousemove --sync --window " + std::to_string(window) + " 18 " + std::to_string(EditY) +
                " mousedown 1 mousemove --sync --window " + std::to_string(window) + " 268 " +
                std::to_string(EditY) + " mouseup 1 key ctrl+c");
        selected = owned();
    }
    ASSERT_TRUE(selected) << "PRIMARY and CLIPBOARD owned before the run";

    Click(window, 322, 152);  // Merge
    const auto clicked = std::chrono::steady_clock::now();
    // The run ends by closing the window; what comes later is the program's
    // exit, which answers no more.
    const auto windows = CreateX11WindowSystem();
    const auto running = [&] {
        const auto record = windows->Describe(window);
        return record && record->Visible;
    };
    std::vector<std::string> late;
    int requests = 0, repaints = 0;
    while (running() && std::chrono::steady_clock::now() - clicked < 180s) {
        const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - clicked).count();
        for (const char* selection : {"PRIMARY", "CLIPBOARD"}) {
            ++requests;
            if (client.Text(selection, 1s) != docs.Folder() && running())
                late.push_back(std::string(selection) + " at " + std::to_string(seconds) + " s");
        }
        // A shown engine may stand over the window, which then shows it.
        if (!GetParam() && requests % 10 == 0 && Cover(x.Display(), window)) {
            const auto covered = std::chrono::steady_clock::now();
            while (DarkPixels(window, {0, 0, 8, 8}) > 0 && std::chrono::steady_clock::now() - covered < 1s)
                std::this_thread::sleep_for(20ms);
            if (DarkPixels(window, {0, 0, 8, 8}) > 0 && running())
                late.push_back("repaint at " + std::to_string(seconds) + " s");
            ++repaints;
        }
        std::this_thread::sleep_for(100ms);
    }
    ExpectCleanExit(program, 60s);
    EXPECT_TRUE(late.empty()) << "not answered within a second: " << ::testing::PrintToString(late);
    EXPECT_GE(requests, 30) << "the run (17 s of waits) was asked all through";
    if (!GetParam()) {
        EXPECT_GE(repaints, 3);
    }
    ExpectMerged();
}

// The second click and the key press on the focused Merge button come
// during the seven seconds the run waits after saving.
TEST_F(RunningMergeTest, ClicksAndKeysDuringTheRunAreDroppedNotReplayedAsASecondRun) {
    RememberRun(false);
    TChildProcess program;
    const HWND window = StartReady(program);
    ASSERT_NE(window, 0u);
    Click(window, 322, 152);
    struct stat saved {};
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    while (stat(result.c_str(), &saved) != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(fs::exists(result)) << Read(Log());
    std::this_thread::sleep_for(500ms);
    ASSERT_EQ(stat(result.c_str(), &saved), 0);
    Click(window, 322, 152);
    Xdotool("key --window " + std::to_string(window) + " space");
    ExpectCleanExit(program, 120s);
    struct stat last {};
    ASSERT_EQ(stat(result.c_str(), &last), 0);
    EXPECT_EQ(last.st_ino, saved.st_ino) << "the result of the first run was replaced by a second";
    EXPECT_EQ(last.st_mtim.tv_nsec, saved.st_mtim.tv_nsec);
    EXPECT_EQ(last.st_mtim.tv_sec, saved.st_mtim.tv_sec);
    ExpectMerged();
}
