// The main window as the program creates it, shown on the offscreen
// platform, on a virtual clock and a window system of records.
#pragma once

#include "QtToolkit.h"
#include "RecordWindows.h"
#include "TempDir.h"
#include "Unit1.h"
#include "VirtualClock.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

// Order matters in both directions: the settings folder, clock and window system are in place
// before the form is created, and the form is destroyed before they are taken away.
class FormFixture : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);  // never the user's settings
        // Installed before CreateForm, so the form's timers are made on this clock and move only
        // with Advance.
        clock = &InstallVirtualClock(StartOfDay());
        auto records = std::make_unique<RecordWindows>();
        // Kept so that tests can change the records after ownership has moved on.
        windows = records.get();
        SetWindowSystem(std::move(records));
        Application->OnException = [this](const String& message) { reported.push_back(message); };
        // These are globals that outlast a form, so a path from the previous test would still be
        // there.
        SourcePath.clear();
        DestFile.clear();
        Application->CreateForm(Form1);
        Form1->Show();
    }
    void TearDown() override {
        Application->DestroyForms();
        // The handler captures this fixture, which is about to go.
        Application->OnException = nullptr;
        SetWindowSystem(nullptr);
        SetClock(nullptr);
        unsetenv("XDG_CONFIG_HOME");
    }

    // 2026-12-22 09:05:07 local time, where every test's clock starts.
    static std::int64_t StartOfDay() {
        std::tm local{};
        local.tm_year = 2026 - 1900;
        local.tm_mon = 11;
        local.tm_mday = 22;
        local.tm_hour = 9;
        local.tm_min = 5;
        local.tm_sec = 7;
        // Lets mktime work out whether summer time applies, so the hour is 9 in whatever zone the
        // tests run.
        local.tm_isdst = -1;
        return static_cast<std::int64_t>(std::mktime(&local)) * 1000;
    }

    std::vector<String> Log() const {
        std::vector<String> lines;
        for (int i = 0; i < Form1->Memo1->LineCount(); ++i) lines.push_back(Form1->Memo1->Line(i));
        return lines;
    }
    bool HasFocus(const TWinControl* control) const {
        // Asks the window for its own focus widget, which is known even when the window is not the
        // active one.
        return QtWidget(*Form1)->focusWidget() == QtWidget(*control);
    }
    void OpenWordWindow(const String& title = "Report.doc - Microsoft Word") {
        windows->records.push_back({77, true, 0, false, title});
    }
    void CloseWordWindow() { windows->records.clear(); }

    TempDir config;
    VirtualClock* clock = nullptr;
    RecordWindows* windows = nullptr;
    std::vector<String> reported;
};
