// A merge started from the real window: Merge is clicked, the engine builds
// the result, and the program ends by itself as its remembered option says.
// Once as built, once as installed by cmake --install.
#include "OfficeHolding.h"
#include "ProgramFixture.h"

#include <cstdlib>
#include <set>

namespace {

namespace fs = std::filesystem;

// Where the program runs from: the build tree, or an installation made here.
struct Layout {
    const char* name;
    bool installed;
};

void PrintTo(const Layout& layout, std::ostream* out) { *out << layout.name; }

class ProgramMergeTest : public ProgramTest, public ::testing::WithParamInterface<Layout> {};

std::string Installed(const TempDir& prefix, const TempDir& scratch) {
    Run({"cmake", "--install", QB_BUILD_DIR, "--prefix", prefix.Path().string()}, scratch);
    return (prefix.Path("bin") / "quirebind").string();
}

class OpenResultTest : public ProgramTest {};

}  // namespace

INSTANTIATE_TEST_SUITE_P(ProgramMerge, ProgramMergeTest,
                         ::testing::Values(Layout{"AsBuilt", false}, Layout{"AsInstalled", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(ProgramMergeTest, ClickingMergeWritesEveryDocumentInOrderOnItsOwnPage) {
    const TempDir docs, out, scratch, prefix;
    MakeDocs({{"1 первый.doc", "<p>Начало: съешь же ещё этих мягких булок</p>"},
              {"2 table.doc", "<table border=\"1\"><tr><td>cell-a1</td><td>cell-b1</td></tr></table>"},
              {"3 last.doc", "<p>Closing words</p>"}},
             docs.Path(), scratch);
    const String result = out.Folder() + "Итог #1.doc";
    Remember("\"save_config\"=dword:00000001\n\"sour_path\"=\"" + docs.Folder() + "\"\n\"dest_file\"=\"" + result +
             "\"\n\"shutdown_on_complite\"=dword:00000001\n\"show_ms_word\"=dword:00000000\n"
             "\"dnot_close_ms_word\"=dword:00000000\n");
    const std::string program = GetParam().installed ? Installed(prefix, scratch) : QUIREBIND_EXE;

    TChildProcess running = Start(program);
    const HWND window = WaitForWindow("g");
    ASSERT_NE(window, 0u) << Read(Log());
    ASSERT_TRUE(WaitUntilPainted(window));
    ASSERT_TRUE(WaitUntilMergeEnabled(window));
    Click(window, 322, 152);  // Merge: 285,128 75x49
    ExpectCleanExit(running, 180s);

    ASSERT_TRUE(fs::exists(result)) << Read(Log());
    ExpectInOrder({"булок", "cell-b1", "Closing words"}, DocText(result, scratch));
    EXPECT_EQ(PdfPages(result, scratch), 3);
}

// A result the user has open in an office program stays that program's: its
// lock fails the save, and the earlier result is back as it was, with the
// lock beside it and nothing else.
TEST_F(OpenResultTest, AResultOpenInAnOfficeProgramStaysAsItWas) {
    const TempDir docs, out, scratch;
    MakeDocs({{"new.doc", "<p>new-words</p>"}}, docs.Path(), scratch);
    MakeDocs({{"Итог.doc", "<p>earlier-words</p>"}}, out.Path(), scratch);
    const fs::path result = out.Path("Итог.doc"), lock = out.Path(".~lock.Итог.doc#");
    const TOfficeHolding holding(result.string(), x.Environment());
    ASSERT_TRUE(Eventually([&] { return fs::exists(lock); }, 60s)) << "the office program did not open the result";
    const std::string held = Read(lock);
    Remember("\"save_config\"=dword:00000001\n\"sour_path\"=\"" + docs.Folder() + "\"\n\"dest_file\"=\"" +
             result.string() + "\"\n\"shutdown_on_complite\"=dword:00000001\n\"show_ms_word\"=dword:00000000\n"
             "\"dnot_close_ms_word\"=dword:00000000\n");

    TChildProcess running = Start();
    const HWND window = WaitForWindow("g");
    ASSERT_NE(window, 0u) << Read(Log());
    ASSERT_TRUE(WaitUntilPainted(window));
    ASSERT_TRUE(WaitUntilMergeEnabled(window));
    Click(window, 322, 152);
    ExpectCleanExit(running, 180s);

    const std::string text = DocText(result, scratch);
    EXPECT_NE(std::string::npos, text.find("earlier-words")) << text;
    EXPECT_EQ(std::string::npos, text.find("new-words")) << text;
    EXPECT_EQ(held, Read(lock));
    std::set<fs::path> left(fs::directory_iterator(out.Path()), {});
    EXPECT_EQ((std::set<fs::path>{result, lock}), left);
}
