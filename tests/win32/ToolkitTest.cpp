// The toolkit on real Win32 controls: change events of edits, the log,
// clicks, focus, the report of a handler's error and the system timer.
#include "Clock.h"
#include "DialogWatcher.h"
#include "Toolkit.h"
#include "WideText.h"
#include "Win32Toolkit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

class ToolkitTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application->CreateForm(form);
        form->SetClientSize(300, 200);
    }
    void TearDown() override {
        Application->DestroyForms();
        Application->OnException = nullptr;
    }
    template <class Control>
    Control* Add(int left, int top, int width, int height) {
        Control* control = form->Own<Control>(form);
        control->SetBounds(left, top, width, height);
        return control;
    }
    static std::wstring ClassOf(HWND window) {
        wchar_t name[32] = L"";
        GetClassNameW(window, name, 32);
        return name;
    }

    TForm* form = nullptr;
};

}  // namespace

TEST_F(ToolkitTest, EditRaisesChangeForEveryRealChangeTypedOrSet) {
    auto* edit = Add<TEdit>(8, 8, 200, 21);
    std::vector<String> seen;
    edit->OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, edit);
        seen.push_back(edit->Text());
    };
    EXPECT_EQ(ClassOf(WindowOf(*edit)), L"Edit");
    edit->SetText("C:\\Документы");
    edit->SetText("C:\\Документы");
    form->Show();
    edit->SetFocus();
    SendMessageW(WindowOf(*edit), EM_SETSEL, 100, 100);
    SendMessageW(WindowOf(*edit), WM_CHAR, L'\\', 0);
    SendMessageW(WindowOf(*edit), WM_CHAR, VK_BACK, 0);
    edit->SetText("");
    EXPECT_EQ(seen, (std::vector<String>{"C:\\Документы", "C:\\Документы\\", "C:\\Документы", ""}));
}

TEST_F(ToolkitTest, MemoIsAReadOnlyLogOfWholeLines) {
    auto* memo = Add<TMemo>(8, 8, 120, 100);
    const HWND window = WindowOf(*memo);
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    EXPECT_EQ(ClassOf(window), L"Edit");
    EXPECT_TRUE(style & ES_MULTILINE);
    EXPECT_TRUE(style & ES_READONLY);
    EXPECT_TRUE(style & WS_VSCROLL);
    EXPECT_FALSE(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_RTLREADING);

    memo->Add("Memo1");
    memo->Clear();
    EXPECT_EQ(memo->LineCount(), 0);
    const String longLine = "В папке C:\\очень\\длинный\\путь\\к\\документам\\ найдено 3 файлов MS Word";
    memo->Add("первая");
    memo->Add(longLine);
    memo->Add("");
    memo->Add("last");
    ASSERT_EQ(memo->LineCount(), 4) << "a wrapped line counts once";
    EXPECT_GT(SendMessageW(window, EM_GETLINECOUNT, 0, 0), 5) << "the long line is wrapped on screen";
    EXPECT_EQ(memo->Line(0), "первая");
    EXPECT_EQ(memo->Line(1), longLine);
    EXPECT_EQ(memo->Line(2), "");
    EXPECT_EQ(memo->Line(3), "last");
    EXPECT_THROW(memo->Line(4), Exception);

    form->Show();
    memo->SetFocus();
    SendMessageW(window, WM_CHAR, L'x', 0);
    EXPECT_EQ(memo->LineCount(), 4) << "typing changes nothing";
}

TEST_F(ToolkitTest, ButtonsAndCheckBoxesAnswerClicksOnlyWhenEnabled) {
    auto* button = Add<TButton>(8, 8, 75, 25);
    auto* check = Add<TCheckBox>(8, 40, 150, 17);
    button->SetCaption("Слияние");
    check->SetCaption("Запоминать параметры");
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    form->Show();

    SendMessageW(WindowOf(*button), BM_CLICK, 0, 0);
    EXPECT_EQ(clicks, 1);
    wchar_t caption[32];
    GetWindowTextW(WindowOf(*button), caption, 32);
    EXPECT_STREQ(caption, L"Слияние");

    EXPECT_FALSE(check->Checked());
    SendMessageW(WindowOf(*check), BM_CLICK, 0, 0);
    EXPECT_TRUE(check->Checked()) << "the user's click toggles it";
    check->SetChecked(false);
    EXPECT_EQ(SendMessageW(WindowOf(*check), BM_GETCHECK, 0, 0), BST_UNCHECKED);

    button->SetEnabled(false);
    EXPECT_FALSE(button->Enabled());
    EXPECT_FALSE(IsWindowEnabled(WindowOf(*button)));
    EXPECT_THROW(button->SetFocus(), EInvalidOperation);
    button->SetEnabled(true);
    button->SetFocus();
    EXPECT_EQ(GetFocus(), WindowOf(*button));
}

TEST_F(ToolkitTest, HiddenControlsCannotTakeTheFocus) {
    auto* edit = Add<TEdit>(8, 8, 200, 21);
    EXPECT_THROW(edit->SetFocus(), EInvalidOperation) << "the form is not shown yet";
}

TEST_F(ToolkitTest, AnErrorEscapingAHandlerIsShownInAMessageBoxAndTheProgramGoesOn) {
    auto* button = Add<TButton>(8, 8, 75, 25);
    button->OnClick = [](TObject*) { throw Exception("Unable to create directory"); };
    form->Show();
    std::wstring shown;
    {
        DialogWatcher watcher([&](HWND box) {
            shown = DialogWatcher::Texts(box);
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        });
        SendMessageW(WindowOf(*button), BM_CLICK, 0, 0);
        ASSERT_TRUE(watcher.Found());
    }
    EXPECT_NE(shown.find(L"Unable to create directory"), std::wstring::npos) << Narrow(shown);
    EXPECT_NE(shown.find(Wide(Application->Title())), std::wstring::npos) << "titled with the program's name";

    std::vector<String> reported;
    Application->OnException = [&](const String& message) { reported.push_back(message); };
    SendMessageW(WindowOf(*button), BM_CLICK, 0, 0);
    EXPECT_EQ(reported, std::vector<String>{"Unable to create directory"});
}

TEST_F(ToolkitTest, ClosingHidesTheMainFormAndEndsTheLoop) {
    int closed = 0;
    form->OnClose = [&](TObject*) { ++closed; };
    form->SetCaption("g");
    form->Show();
    EXPECT_TRUE(IsWindowVisible(WindowOf(*form)));
    PostMessageW(WindowOf(*form), WM_CLOSE, 0, 0);
    Application->ProcessMessages();
    EXPECT_EQ(closed, 1) << "the close box";
    EXPECT_FALSE(IsWindowVisible(WindowOf(*form)));
    EXPECT_TRUE(Application->Terminated());
}

// The system timer ticks through the message loop, also the loop of a
// modal dialog, and not once it is disabled.
TEST_F(ToolkitTest, TimerTicksThroughTheMessageLoopsUntilDisabled) {
    auto* timer = form->Own<TTimer>(form);
    std::atomic<int> ticks = 0;
    timer->OnTimer = [&](TObject*) { ++ticks; };
    timer->SetInterval(20);
    timer->SetEnabled(true);
    {
        DialogWatcher watcher([&](HWND box) {
            for (int waited = 0; ticks < 3 && waited < 5000; waited += 10) Sleep(10);
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        });
        MessageBoxW(nullptr, L"waiting for ticks", L"timer", MB_OK);
        ASSERT_TRUE(watcher.Found());
    }
    EXPECT_GE(ticks, 3);
    timer->SetEnabled(false);
    const int before = ticks;
    const std::int64_t end = Now() + 150;
    while (Now() < end) {
        Application->ProcessMessages();
        Sleep(10);
    }
    EXPECT_EQ(ticks, before);
}

// Input that reaches the form while a handler works is dropped, not played
// back once the handler lets messages through; outside handlers it counts.
TEST_F(ToolkitTest, ClicksQueuedWhileAHandlerWorksAreDropped) {
    auto* busy = Add<TButton>(8, 8, 75, 25);
    auto* other = Add<TButton>(8, 40, 75, 25);
    int otherClicks = 0;
    other->OnClick = [&](TObject*) { ++otherClicks; };
    const auto click = [&] {
        PostMessageW(WindowOf(*other), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        PostMessageW(WindowOf(*other), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    };
    busy->OnClick = [&](TObject*) {
        click();
        Application->ProcessMessages();
    };
    form->Show();
    SendMessageW(WindowOf(*busy), BM_CLICK, 0, 0);
    Application->ProcessMessages();
    EXPECT_EQ(otherClicks, 0);
    click();
    Application->ProcessMessages();
    EXPECT_EQ(otherClicks, 1);
}

// A group frame paints its own ground in the button face colour: the form
// clips its children, so nothing else paints the space between the
// frame's controls.
TEST_F(ToolkitTest, GroupFramesPaintTheirGround) {
    auto* frame = Add<TGroupBox>(8, 8, 200, 100);
    frame->SetCaption("Параметры");
    form->Show();
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    const HBITMAP picture = CreateCompatibleBitmap(screen, 200, 100);
    ReleaseDC(nullptr, screen);
    const HGDIOBJ old = SelectObject(memory, picture);
    const RECT all{0, 0, 200, 100};
    const HBRUSH marker = CreateSolidBrush(RGB(255, 0, 255));
    FillRect(memory, &all, marker);
    SendMessageW(WindowOf(*frame), WM_PRINT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN);
    EXPECT_EQ(GetPixel(memory, 100, 60), GetSysColor(COLOR_BTNFACE));
    SelectObject(memory, old);
    DeleteObject(marker);
    DeleteObject(picture);
    DeleteDC(memory);
}

// The cursor a control inside a group asks for, as the system asks when the
// pointer moves over it.
TEST_F(ToolkitTest, ABusyCursorIsTheWaitCursorOverEveryControlWhileItLives) {
    TGroupBox* group = Add<TGroupBox>(10, 10, 200, 60);
    TEdit* edit = group->Form()->Own<TEdit>(group);
    edit->SetBounds(8, 16, 100, 21);
    form->Show();
    const HWND window = WindowOf(*edit);
    const auto cursorOver = [window] {
        SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        return GetCursor();
    };
    const HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT), beam = LoadCursorW(nullptr, IDC_IBEAM);
    ASSERT_EQ(cursorOver(), beam);
    {
        const TBusyCursor busy;
        EXPECT_EQ(GetCursor(), wait);
        {
            const TBusyCursor nested;
        }
        EXPECT_EQ(cursorOver(), wait) << "until the outer one ends";
    }
    EXPECT_EQ(cursorOver(), beam);
}
