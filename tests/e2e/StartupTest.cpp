// The real program on a real X server: its window appears with its title,
// place, size and icon; remembered settings make the first check report
// ready; the Close button saves the settings and ends the program.
#include "ProgramFixture.h"

#include <sys/stat.h>

namespace {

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
    ASSERT_NE(window, 0u) << "no window titled g appeared\n" << Read(Log());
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
    EXPECT_NE(Read(Settings()).find("\"save_config\"=dword:00000001"), std::string::npos);
}

TEST_F(ProgramTest, SettingsSavedOnCloseAreLoadedAtTheNextStart) {
    const TempDir docs, out;
    docs.Write("a.doc");
    docs.Write("b.doc");
    Remember("\"save_config\"=dword:00000001\n\"sour_path\"=\"" + docs.Folder() + "\"\n\"dest_file\"=\"" +
             out.Folder() + "all.doc\"\n");
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        TChildProcess program = Start();
        const HWND window = WaitForWindow("g");
        ASSERT_NE(window, 0u) << Read(Log());
        ASSERT_TRUE(WaitUntilPainted(window));
        EXPECT_TRUE(WaitUntilMergeEnabled(window)) << "the first check should find the remembered folder ready";
        CloseThroughButton(program, window);
        const std::string saved = Read(Settings());
        EXPECT_NE(saved.find("\"sour_path\"=\"" + docs.Folder() + "\""), std::string::npos) << saved;
        EXPECT_NE(saved.find("\"shutdown_on_complite\"=dword:00000000"), std::string::npos) << saved;
    }
}

// A FIFO where the settings file belongs would hold up a read of it for
// ever: the program starts as without settings, and its close puts a file
// in the FIFO's place.
TEST_F(ProgramTest, AFifoInPlaceOfTheSettingsNeitherHoldsUpTheStartNorSurvivesTheClose) {
    std::filesystem::create_directories(Settings().parent_path());
    ASSERT_EQ(mkfifo(Settings().c_str(), 0600), 0);
    TChildProcess program = Start();
    const HWND window = WaitForWindow("g");
    ASSERT_NE(window, 0u) << "no window appeared\n" << Read(Log());
    ASSERT_TRUE(WaitUntilPainted(window));
    CloseThroughButton(program, window);
    ASSERT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(Settings())));
    const std::string saved = Read(Settings());
    for (const char* value : {"\"save_config\"=dword:00000001", "\"sour_path\"=\"\"", "\"dest_file\"=\"\"",
                              "\"shutdown_on_complite\"=dword:00000000", "\"show_ms_word\"=dword:00000001",
                              "\"dnot_close_ms_word\"=dword:00000000"})
        EXPECT_NE(saved.find(value), std::string::npos) << value << " in\n" << saved;
}
