// The window filter and the title test, on window records.
#include "RecordWindows.h"
#include "WordDetection.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

class WordDetectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto system = std::make_unique<RecordWindows>();
        windows = system.get();
        SetWindowSystem(std::move(system));
    }
    void TearDown() override { SetWindowSystem(nullptr); }

    RecordWindows* windows = nullptr;
};

TWindowRecord Visible(const String& title, const String& windowClass = "") {
    return {10, true, 0, false, title, windowClass};
}

}  // namespace

TEST_F(WordDetectionTest, TitleAndFilterCases) {
    const String x65(65, 'x');
    struct Case {
        const char* what;
        TWindowRecord record;
        bool found;
    } cases[] = {
        {"word document window", Visible("Report.doc - Microsoft Word"), true},
        {"any letter case", Visible("MICROSOFT WORD help - Browser"), true},
        {"two blanks", Visible("Microsoft  Word"), false},
        {"other order", Visible("Word Microsoft"), false},
        {"no title", Visible(""), false},
        {"starts at character 66", Visible(x65 + "microsoft word"), true},
        {"starts at character 67", Visible(x65 + "x" + "microsoft word"), false},
        {"cyrillic before it counts as characters",
         Visible(String(32, 'x') + "ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ" + "microsoft word"), true},
        {"hidden", {10, false, 0, false, "Microsoft Word"}, false},
        {"owned by another window", {10, true, 99, false, "Microsoft Word"}, false},
        {"owned by the desktop", {10, true, RecordWindows::DesktopHandle, false, "Microsoft Word"}, true},
        {"tool window", {10, true, 0, true, "Microsoft Word"}, false},
        {"Word's main window by its class", Visible("Документ1 - Word", "OpusApp"), true},
        {"its class in another letter case", Visible("Документ1 - Word", "opusapp"), true},
        {"its class without a title", Visible("", "OpusApp"), true},
        {"Word's title of today, another class", Visible("Документ1 - Word", "Chrome_WidgetWin_1"), false},
        {"the class as an instance name", Visible("Документ1 - Word", "OpusApp2"), false},
        {"hidden main window", {10, false, 0, false, "Документ1 - Word", "OpusApp"}, false},
        {"owned main window", {10, true, 99, false, "Документ1 - Word", "OpusApp"}, false},
        {"main window as a tool window", {10, true, 0, true, "Документ1 - Word", "OpusApp"}, false},
    };
    for (const Case& c : cases) {
        windows->records = {c.record};
        EXPECT_EQ(DetectOpenWord(), c.found) << c.what;
    }
}

TEST_F(WordDetectionTest, LooksAtEveryWindowNotJustTheFirst) {
    windows->records = {{1, true, 0, false, "g"}, {2, false, 0, false, "Microsoft Word"},
                        {3, true, 0, false, "Документ1 - Microsoft Word"}};
    EXPECT_TRUE(DetectOpenWord());
    windows->records.pop_back();
    EXPECT_FALSE(DetectOpenWord());
}

TEST_F(WordDetectionTest, CyrillicTitleIsLowercasedByTheLocale) {
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    windows->records = {Visible("ОТЧЁТ - MICROSOFT WORD")};
    EXPECT_TRUE(DetectOpenWord());
    QLocale::setDefault(QLocale::system());
}

TEST_F(WordDetectionTest, ErrorsOfTheWindowSystemReachTheCaller) {
    class Broken final : public RecordWindows {
        std::vector<HWND> TopLevelWindows() override { throw Exception("X server connection lost"); }
    };
    SetWindowSystem(std::make_unique<Broken>());
    EXPECT_THROW(DetectOpenWord(), Exception);
}
