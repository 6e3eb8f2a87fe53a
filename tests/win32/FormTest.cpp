// The main window on real Win32 controls: its frame, the controls where the
// layout puts them, tab order, start state and first check on a virtual
// clock, and the settings kept in the real registry from one run to the next.
#include "RecordingServer.h"
#include "Unit1.h"
#include "VirtualClock.h"
#include "WideText.h"
#include "Win32Toolkit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

#define CONTROL(name) [] { return static_cast<TWinControl*>(Form1->name); }
#define FORM [] { return static_cast<TWinControl*>(Form1); }

struct Placement {
    const char* name;
    TWinControl* (*control)();
    TWinControl* (*parent)();
    int left, top, width, height;
    const wchar_t* windowClass;
    const wchar_t* caption;  // nullptr for edits and the memo
};

const std::vector<Placement>& Layout() {
    static const std::vector<Placement> layout = {
        {"GroupBox1", CONTROL(GroupBox1), FORM, 8, 8, 353, 49, L"Button", L"Исходная папка с документами Word"},
        {"Edit1", CONTROL(Edit1), CONTROL(GroupBox1), 8, 16, 257, 21, L"Edit", nullptr},
        {"Button1", CONTROL(Button1), CONTROL(GroupBox1), 270, 16, 75, 25, L"Button", L"Обзор"},
        {"GroupBox2", CONTROL(GroupBox2), FORM, 8, 64, 353, 49, L"Button", L"Имя результирующего файла"},
        {"Button2", CONTROL(Button2), CONTROL(GroupBox2), 270, 16, 75, 25, L"Button", L"Обзор"},
        {"Edit2", CONTROL(Edit2), CONTROL(GroupBox2), 8, 16, 257, 21, L"Edit", nullptr},
        {"GroupBox3", CONTROL(GroupBox3), FORM, 8, 120, 265, 89, L"Button", L"Параметры"},
        {"CheckBox2", CONTROL(CheckBox2), CONTROL(GroupBox3), 8, 16, 249, 17, L"Button",
         L"По окончании слияния завершить  работу"},
        {"CheckBox1", CONTROL(CheckBox1), CONTROL(GroupBox3), 8, 64, 249, 17, L"Button", L"Запоминать параметры"},
        {"CheckBox3", CONTROL(CheckBox3), CONTROL(GroupBox3), 8, 32, 249, 17, L"Button", L"Показывать процесс работы"},
        {"CheckBox4", CONTROL(CheckBox4), CONTROL(GroupBox3), 8, 48, 241, 17, L"Button",
         L"Не закрывать Word по завершении работы"},
        {"Button4", CONTROL(Button4), FORM, 285, 184, 75, 25, L"Button", L"Закрыть"},
        {"Button3", CONTROL(Button3), FORM, 285, 128, 75, 49, L"Button", L"Слияние"},
        {"Memo1", CONTROL(Memo1), FORM, 8, 216, 353, 193, L"Edit", nullptr},
    };
    return layout;
}

class FormTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Quirebind");
        clock = &InstallVirtualClock(0);
        Open();
    }
    void TearDown() override {
        Application->DestroyForms();
        SetClock(nullptr);
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Quirebind");
    }
    void Open() {
        SourcePath.clear();
        DestFile.clear();
        Application->CreateForm(Form1);
        Form1->Show();
    }
    static HWND Window(TWinControl* control) { return WindowOf(*control); }
    static std::wstring Text(HWND window) {
        wchar_t text[256] = L"";
        GetWindowTextW(window, text, 256);
        return text;
    }
    std::vector<String> Log() const {
        std::vector<String> lines;
        for (int i = 0; i < Form1->Memo1->LineCount(); ++i) lines.push_back(Form1->Memo1->Line(i));
        return lines;
    }

    VirtualClock* clock = nullptr;
};

}  // namespace

TEST_F(FormTest, FrameAndControlsAsLaidOut) {
    const HWND form = Window(Form1);
    EXPECT_EQ(Text(form), L"g");
    RECT frame, client;
    GetWindowRect(form, &frame);
    GetClientRect(form, &client);
    EXPECT_EQ(frame.left, 192);
    EXPECT_EQ(frame.top, 107);
    EXPECT_EQ(client.right, 368);
    EXPECT_EQ(client.bottom, 416);
    const LONG_PTR style = GetWindowLongPtrW(form, GWL_STYLE);
    EXPECT_TRUE((style & WS_CAPTION) == WS_CAPTION && (style & WS_SYSMENU)) << "title bar with the close box";
    EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) << "fixed size, no minimise or maximise";
    EXPECT_EQ(GetClassLongPtrW(form, GCLP_HBRBACKGROUND), COLOR_BTNFACE + 1);
    const HWND owner = GetWindow(form, GW_OWNER);
    ASSERT_NE(owner, nullptr) << "owned by the application's window";
    EXPECT_EQ(Text(owner), Wide(Application->Title())) << "which carries the task-bar button";
    EXPECT_TRUE(IsWindowVisible(owner));
    EXPECT_FALSE(GetWindowLongPtrW(owner, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);

    for (const Placement& p : Layout()) {
        const HWND window = Window(p.control());
        EXPECT_EQ(GetParent(window), Window(p.parent())) << p.name;
        RECT r;
        GetWindowRect(window, &r);
        MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
        EXPECT_EQ(r.left, p.left) << p.name;
        EXPECT_EQ(r.top, p.top) << p.name;
        EXPECT_EQ(r.right - r.left, p.width) << p.name;
        EXPECT_EQ(r.bottom - r.top, p.height) << p.name;
        wchar_t windowClass[32] = L"";
        GetClassNameW(window, windowClass, 32);
        EXPECT_EQ(_wcsicmp(windowClass, p.windowClass), 0) << p.name;
        if (p.caption) {
            EXPECT_EQ(Text(window), p.caption) << p.name;
        }
        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)), sizeof font, &font);
        EXPECT_STREQ(font.lfFaceName, L"MS Sans Serif") << p.name;
        EXPECT_EQ(font.lfHeight, -11) << p.name;
    }
    const LONG_PTR memo = GetWindowLongPtrW(Window(Form1->Memo1), GWL_STYLE);
    EXPECT_TRUE((memo & ES_MULTILINE) && (memo & ES_READONLY) && (memo & WS_VSCROLL));
    for (TCheckBox* check : {Form1->CheckBox1, Form1->CheckBox2, Form1->CheckBox3, Form1->CheckBox4})
        EXPECT_EQ(GetWindowLongPtrW(Window(check), GWL_STYLE) & BS_TYPEMASK, BS_AUTOCHECKBOX);
}

TEST_F(FormTest, TabGoesThroughTheControlsInTheirOrder) {
    for (TWinControl* c : {static_cast<TWinControl*>(Form1->Edit1), static_cast<TWinControl*>(Form1->Button1),
                           static_cast<TWinControl*>(Form1->Edit2), static_cast<TWinControl*>(Form1->Button2),
                           static_cast<TWinControl*>(Form1->Button3)})
        c->SetEnabled(true);
    const std::vector<TWinControl*> expected = {Form1->Edit1,     Form1->Button1,   Form1->Button2,   Form1->Edit2,
                                                Form1->CheckBox2, Form1->CheckBox1, Form1->CheckBox3, Form1->CheckBox4,
                                                Form1->Button4,   Form1->Button3,   Form1->Memo1,     Form1->Edit1};
    for (size_t i = 1; i < expected.size(); ++i)
        EXPECT_EQ(GetNextDlgTabItem(Window(Form1), Window(expected[i - 1]), FALSE), Window(expected[i])) << "after " << i - 1;
}

TEST_F(FormTest, StartsBlankAndTheFirstCheckRunsTwoSecondsLater) {
    EXPECT_EQ(Text(Window(Form1->Edit1)), L"");
    EXPECT_EQ(Text(Window(Form1->Edit2)), L"");
    for (TWinControl* c : {static_cast<TWinControl*>(Form1->Edit1), static_cast<TWinControl*>(Form1->Button1),
                           static_cast<TWinControl*>(Form1->Edit2), static_cast<TWinControl*>(Form1->Button2),
                           static_cast<TWinControl*>(Form1->Button3)})
        EXPECT_FALSE(IsWindowEnabled(Window(c)));
    EXPECT_TRUE(Form1->CheckBox1->Checked());
    EXPECT_FALSE(Form1->CheckBox2->Checked());
    EXPECT_TRUE(Form1->CheckBox3->Checked());
    EXPECT_FALSE(Form1->CheckBox4->Checked());
    EXPECT_EQ(Text(Window(Form1->Memo1)), L"");

    clock->Advance(1999);
    EXPECT_TRUE(Log().empty());
    clock->Advance(1);
    EXPECT_EQ(Log(), std::vector<String>{"Не задана исходная папка."});
    EXPECT_TRUE(IsWindowEnabled(Window(Form1->Edit1)));
    EXPECT_TRUE(IsWindowEnabled(Window(Form1->Button1)));
    EXPECT_EQ(GetFocus(), Window(Form1->Button1));
}

TEST_F(FormTest, SettingsAreKeptInTheRegistryFromOneRunToTheNext) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const String folder = Narrow(temp, wcslen(temp));
    Form1->Edit1->SetEnabled(true);
    Form1->Edit1->SetText(folder);
    Form1->Edit2->SetText("C:\\out\\итог.doc");
    Form1->CheckBox2->SetChecked(true);
    Form1->CheckBox3->SetChecked(false);
    SendMessageW(Window(Form1->Button4), BM_CLICK, 0, 0);
    EXPECT_TRUE(Application->Terminated()) << "Закрыть closes the program";
    EXPECT_FALSE(IsWindowVisible(Window(Form1)));
    Application->DestroyForms();

    DWORD flag = 0, size = sizeof flag;
    ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, L"Software\\Quirebind\\config", L"shutdown_on_complite", RRF_RT_REG_DWORD,
                           nullptr, &flag, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(flag, 1u);

    Open();
    EXPECT_EQ(Form1->Edit1->Text(), folder);
    EXPECT_EQ(Form1->Edit2->Text(), "C:\\out\\итог.doc");
    EXPECT_TRUE(Form1->Edit1->Enabled());
    EXPECT_TRUE(Form1->Edit2->Enabled());
    EXPECT_TRUE(Form1->CheckBox1->Checked());
    EXPECT_TRUE(Form1->CheckBox2->Checked());
    EXPECT_FALSE(Form1->CheckBox3->Checked());
    EXPECT_FALSE(Form1->CheckBox4->Checked());
}

TEST_F(FormTest, AMergeWithTheExitOptionClosesTheProgram) {
    const auto word = RegisterRecordingWord();
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::filesystem::path docs = std::filesystem::path(temp) / (L"qb-form-" + std::to_wstring(GetCurrentProcessId()));
    std::filesystem::create_directories(docs);
    for (const wchar_t* name : {L"1.doc", L"2.doc"}) std::ofstream(docs / name) << "x";
    Form1->Edit1->SetText(Narrow(docs.wstring()));
    Form1->Edit2->SetText(Narrow((docs / L"out" / L"итог").wstring()));
    Form1->CheckBox2->SetChecked(true);
    clock->Advance(4000);
    ASSERT_TRUE(IsWindowEnabled(Window(Form1->Button3))) << Form1->Memo1->Line(0);

    SendMessageW(Window(Form1->Button3), BM_CLICK, 0, 0);
    String log;
    for (const String& line : Log()) log += line + "\n";
    EXPECT_EQ(word->Count("call Selection.InsertFile"), 2) << log;
    EXPECT_EQ(word->Count("call ActiveDocument.SaveAs"), 1);
    EXPECT_TRUE(Application->Terminated()) << "the exit option closed the window";
    EXPECT_FALSE(IsWindowVisible(Window(Form1)));
    EXPECT_TRUE(std::filesystem::is_directory(docs / L"out")) << "the result's folder was made";
    RegisterAutomationServer("Word.Application", nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(docs, ignored);
}

// The check asks the real window list: while a window titled as Word's is
// open it says so every second, and once it is gone it reports normally.
TEST_F(FormTest, AWordWindowHoldsTheCheckUntilItIsClosed) {
    const HWND word = CreateWindowExW(0, L"STATIC", L"Report.doc - Microsoft Word", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                      200, 50, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    clock->Advance(2000);
    EXPECT_EQ(Log(), std::vector<String>{"Закройте все окна Microsoft Word"});
    EXPECT_FALSE(IsWindowEnabled(Window(Form1->Button1))) << "the controls keep their states";
    Form1->Memo1->Clear();
    clock->Advance(1000);
    EXPECT_EQ(Log(), std::vector<String>{"Закройте все окна Microsoft Word"}) << "checked again a second later";
    DestroyWindow(word);
    clock->Advance(1000);
    EXPECT_EQ(Log(), std::vector<String>{"Не задана исходная папка."});
    EXPECT_EQ(clock->NextTickIn(), -1) << "and stops polling";
}
