// The open-Word detection on real top-level windows of this process: the
// system's own enumeration, visibility, owner and style tests, and titles
// read as UTF-16 and cut to 79 units.
#include "WideText.h"
#include "WindowList.h"
#include "WordDetection.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Window {
    Window(const std::wstring& title, DWORD style, DWORD exStyle = 0, HWND owner = nullptr, const wchar_t* cls = L"STATIC")
        : handle(CreateWindowExW(exStyle, cls, title.c_str(), style, 10, 10, 200, 50, owner, nullptr,
                                 GetModuleHandleW(nullptr), nullptr)) {}
    ~Window() { DestroyWindow(handle); }
    HWND handle;
};

constexpr DWORD Shown = WS_OVERLAPPEDWINDOW | WS_VISIBLE;

}  // namespace

TEST(WindowListTest, TitlesAreReadAsUtf8CutToTheBuffer) {
    const Window window(L"Отчёт.doc - Microsoft Word", Shown);
    EXPECT_EQ(WindowTitle(window.handle, 80), "Отчёт.doc - Microsoft Word");
    EXPECT_EQ(WindowTitle(window.handle, 6), "Отчёт");
    const Window untitled(L"", Shown);
    EXPECT_EQ(WindowTitle(untitled.handle, 80), "");
    const HWND gone = CreateWindowExW(0, L"STATIC", L"gone", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    DestroyWindow(gone);
    EXPECT_EQ(WindowTitle(gone, 80), "");
}

TEST(WindowListTest, DetectionFindsVisibleUnownedApplicationWindowsByTitle) {
    ASSERT_FALSE(DetectOpenWord()) << "a Word window is open on the test display";
    const std::wstring x65(65, L'x');
    const std::wstring cyrillic = std::wstring(32, L'x') + std::wstring(33, L'Ж');
    const struct {
        const char* what;
        std::wstring title;
        DWORD style, exStyle;
        bool found;
    } cases[] = {
        {"word document window", L"Report.doc - Microsoft Word", Shown, 0, true},
        {"any letter case", L"MICROSOFT WORD help - Browser", Shown, 0, true},
        {"cyrillic letter case", L"Документ1 - MICROSOFT WORD", Shown, 0, true},
        {"two blanks", L"Microsoft  Word", Shown, 0, false},
        {"other order", L"Word Microsoft", Shown, 0, false},
        {"starts at character 66", x65 + L"microsoft word", Shown, 0, true},
        {"starts at character 67", x65 + L"x" + L"microsoft word", Shown, 0, false},
        {"cyrillic before it", cyrillic + L"microsoft word", Shown, 0, true},
        {"hidden", L"Microsoft Word", WS_OVERLAPPEDWINDOW, 0, false},
        {"tool window", L"Microsoft Word", Shown, WS_EX_TOOLWINDOW, false},
    };
    for (const auto& c : cases) {
        const Window window(c.title, c.style, c.exStyle);
        EXPECT_EQ(DetectOpenWord(), c.found) << c.what;
    }

    const Window owner(L"owner", Shown);
    const Window owned(L"Microsoft Word", Shown, 0, owner.handle);
    ASSERT_EQ(GetWindow(owned.handle, GW_OWNER), owner.handle);
    EXPECT_FALSE(DetectOpenWord()) << "owned by another window";
}

TEST(WindowListTest, DetectionFindsWordsMainWindowByItsClass) {
    WNDCLASSW opus{};
    opus.lpfnWndProc = DefWindowProcW;
    opus.hInstance = GetModuleHandleW(nullptr);
    opus.lpszClassName = L"OpusApp";
    ASSERT_TRUE(RegisterClassW(&opus));
    ASSERT_FALSE(DetectOpenWord()) << "a Word window is open on the test display";
    {
        const Window word(L"Документ1 - Word", Shown, 0, nullptr, L"OpusApp");
        EXPECT_EQ(WindowClass(word.handle), "OpusApp");
        EXPECT_TRUE(DetectOpenWord());
    }
    {
        const Window hidden(L"Документ1 - Word", WS_OVERLAPPEDWINDOW, 0, nullptr, L"OpusApp");
        EXPECT_FALSE(DetectOpenWord()) << "hidden";
    }
    const Window other(L"Документ1 - Word", Shown);
    EXPECT_EQ(WindowClass(other.handle), "Static");
    EXPECT_FALSE(DetectOpenWord()) << "Word's title of today on a window of another class";
    const HWND gone = CreateWindowExW(0, L"OpusApp", L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    DestroyWindow(gone);
    EXPECT_EQ(WindowClass(gone), "");
}
