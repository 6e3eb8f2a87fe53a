// The readiness check as a state machine in virtual time: arming, tidying,
// polling while Word is open, and the log and controls of every outcome.
#include "FormFixture.h"
#include "TempDir.h"

namespace {

using Lines = std::vector<String>;

// Drives the form only through its fields and the virtual clock, so every delay can be tested to
// the millisecond without waiting.
class ReadinessTest : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        clock->Advance(2000);  // the start-up check
    }
    // A fresh window past its start-up check.
    void Restart() {
        Application->DestroyForms();
        // SourcePath and DestFile do not belong to the form and would carry the previous row's
        // paths into the new window.
        SourcePath.clear();
        DestFile.clear();
        Application->CreateForm(Form1);
        Form1->Show();
        clock->Advance(2000);
    }
    void Check(const String& folder, const String& result) {
        Form1->Edit1->SetText(folder);
        Form1->Edit2->SetText(result);
        // Both edits restart the same delay, so a single wait of 2000 ms runs one check that sees
        // both texts.
        clock->Advance(2000);
    }
    String CountLine(int n) const { return "В папке " + docs.Folder() + " найдено " + IntToStr(n) + " файлов MS Word"; }
    // Each check lists the top-level windows once to look for Word, so the number of enumerations
    // is the number of checks.
    int Checks() const { return windows->enumerations; }

    TempDir docs, out;
};

struct Enabled {
    bool b1, e1, b2, e2, b3;
};

Enabled StatesOf(const TForm1& f) {
    return {f.Button1->Enabled(), f.Edit1->Enabled(), f.Button2->Enabled(), f.Edit2->Enabled(), f.Button3->Enabled()};
}

bool operator==(const Enabled& a, const Enabled& b) {
    return a.b1 == b.b1 && a.e1 == b.e1 && a.b2 == b.b2 && a.e2 == b.e2 && a.b3 == b.b3;
}

// GoogleTest prints values through this operator when a comparison fails; the readable names tell
// which control is in the wrong state.
std::ostream& operator<<(std::ostream& os, const Enabled& e) {
    return os << "Button1 " << e.b1 << " Edit1 " << e.e1 << " Button2 " << e.b2 << " Edit2 " << e.e2 << " Button3 "
              << e.b3;
}

}  // namespace

TEST_F(ReadinessTest, OutcomesWriteTheirLinesAndSetTheirControls) {
    docs.Write("a.doc");
    docs.Write("b.doc");
    docs.Write("c.doc");
    const TempDir empty;
    const String result = out.Folder() + "all.doc";
    struct Case {
        const char* what;
        String folder, result;
        Lines log;
        Enabled enabled;
        // A function and not a pointer, because Restart() builds a new form after this table has
        // been filled; a stored control would belong to the destroyed one.
        TWinControl* (*focus)();
    } cases[] = {
        {"no source folder", docs.Folder() + "missing/", result, {"Не задана исходная папка."},
         {true, true, false, false, false}, []() -> TWinControl* { return Form1->Button1; }},
        {"empty source text", "", result, {"Не задана исходная папка."},
         {true, true, false, false, false}, []() -> TWinControl* { return Form1->Button1; }},
        {"no result file", docs.Folder(), "", {"Не задан результирующий файл."},
         {true, true, true, true, false}, []() -> TWinControl* { return Form1->Edit2; }},
        {"no documents", empty.Folder(), result, {"Не найдены файлы MS Word в исходной папке"},
         {true, true, false, false, false}, []() -> TWinControl* { return Form1->Button1; }},
        {"ready", docs.Folder(), result, {CountLine(3), "Все готово для проведения слияния."},
         {true, true, true, true, true}, []() -> TWinControl* { return Form1->Button3; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Controls remember earlier outcomes: Button3 stays enabled once a check has ended in
        // "ready", while the row without a result file expects it disabled. Each row therefore
        // needs a window without a past.
        Restart();
        Check(c.folder, c.result);
        EXPECT_EQ(Log(), c.log);
        EXPECT_EQ(StatesOf(*Form1), c.enabled);
        EXPECT_TRUE(HasFocus(c.focus()));
        EXPECT_EQ(clock->NextTickIn(), -1);
    }
}

TEST_F(ReadinessTest, EveryChangeRestartsTheDelaySoABurstGivesOneCheck) {
    // The start-up check has already been counted, so only the difference matters.
    const int before = Checks();
    Form1->Edit1->SetText(docs.Folder());
    clock->Advance(1500);
    Form1->Edit2->SetText("a");
    clock->Advance(1500);
    Form1->Edit2->SetText("ab.doc");
    // The edits fall at 0, 1500 and 3000 ms, so the check is due at 5000. At 4999 it must not have
    // run, and one millisecond later exactly one has.
    clock->Advance(1999);
    EXPECT_EQ(Checks(), before);
    clock->Advance(1);
    EXPECT_EQ(Checks(), before + 1);
    EXPECT_EQ(Log(), Lines{"Не найдены файлы MS Word в исходной папке"});
    EXPECT_EQ(clock->NextTickIn(), -1) << "paths already tidy: no further check";
}

TEST_F(ReadinessTest, SettingTheSameTextArmsNothing) {
    Check(docs.Folder(), "");
    ASSERT_EQ(clock->NextTickIn(), -1);
    Form1->Edit1->SetText(docs.Folder());
    EXPECT_EQ(clock->NextTickIn(), -1);
}

TEST_F(ReadinessTest, AFolderTypedWithoutSlashIsTidiedAndCheckedOnceMore) {
    docs.Write("a.doc");
    String typed = docs.Folder();
    typed.pop_back();
    Check(typed, out.Folder() + "all.doc");
    EXPECT_EQ(Form1->Edit1->Text(), docs.Folder());
    EXPECT_EQ(SourcePath, docs.Folder());
    const Lines report = {CountLine(1), "Все готово для проведения слияния."};
    EXPECT_EQ(Log(), report);
    // Writing the slash into the field is itself a change, so it arms the delay again. The second
    // check finds nothing left to tidy, which ends the chain.
    ASSERT_EQ(clock->NextTickIn(), 2000);
    // Emptied so that the lines compared next can come only from the second check.
    Form1->Memo1->Clear();
    clock->Advance(2000);
    EXPECT_EQ(Log(), report);
    EXPECT_EQ(clock->NextTickIn(), -1);
}

TEST_F(ReadinessTest, ResultTextGetsTheDocExtensionFromTwoCharactersOn) {
    struct Case {
        String typed, tidied;
        bool rechecks;
        String line;
    } cases[] = {
        {"a", "a", false, "Не задан результирующий файл."},
        {"ab", "ab.doc", true, "Не найдены файлы MS Word в исходной папке"},
        {out.Folder() + "all.DOC", out.Folder() + "all.doc", true, "Не найдены файлы MS Word в исходной папке"},
        {out.Folder() + "report.txt", out.Folder() + "report.doc", true, "Не найдены файлы MS Word в исходной папке"},
    };
    // docs holds no documents, so a usable result name gets as far as the empty-folder message,
    // while "a" stops earlier at the missing result file. The last log line thus tells which side
    // of the length limit the text fell on.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Restart();
        Check(docs.Folder(), c.typed);
        EXPECT_EQ(Form1->Edit2->Text(), c.tidied);
        EXPECT_EQ(DestFile, c.tidied);
        EXPECT_EQ(Log().back(), c.line);
        // Only a text that was changed by tidying leads to another check.
        EXPECT_EQ(clock->NextTickIn(), c.rechecks ? 2000 : -1);
    }
}

TEST_F(ReadinessTest, TrailingBlanksAreKeptAndNameNoFolder) {
    Check(docs.Folder() + " ", out.Folder() + "all.doc ");
    // The blank is kept as part of the path, and the added slash turns it into a subfolder named "
    // ", which does not exist.
    EXPECT_EQ(Form1->Edit1->Text(), docs.Folder() + " /");
    EXPECT_EQ(Log(), Lines{"Не задана исходная папка."});
}

TEST_F(ReadinessTest, ClearingTheResultAfterReadyKeepsMergeEnabledAndTheList) {
    docs.Write("a.doc");
    Check(docs.Folder(), out.Folder() + "all.doc");
    ASSERT_TRUE(Form1->Button3->Enabled());
    Form1->Edit2->SetText("");
    clock->Advance(2000);
    EXPECT_EQ(Log(), Lines{"Не задан результирующий файл."});
    // An empty result field leaves Button3 as it was: disabled in a fresh window, still enabled
    // here after an earlier "ready". The document list from that check stays usable too.
    EXPECT_TRUE(Form1->Button3->Enabled());
    ASSERT_EQ(DocList->Count(), 1);
    EXPECT_EQ((*DocList)[0], docs.Folder() + "a.doc");
}

TEST_F(ReadinessTest, WhileWordIsOpenTheCheckRepeatsEverySecondAndTouchesNoControl) {
    docs.Write("a.doc");
    Check(docs.Folder(), out.Folder() + "all.doc");
    // Taken before Word opens, to show that the polling checks leave the controls alone.
    const Enabled ready = StatesOf(*Form1);
    OpenWordWindow();
    Form1->Edit2->SetText(out.Folder() + "other.doc");
    clock->Advance(2000);
    for (int second = 0; second < 3; ++second) {
        EXPECT_EQ(Log(), Lines{"Закройте все окна Microsoft Word"});
        EXPECT_EQ(StatesOf(*Form1), ready);
        EXPECT_TRUE(HasFocus(Form1->Button3));
        EXPECT_EQ(clock->NextTickIn(), 1000);
        // Emptied in each round, so that one message per second can be told from messages piling
        // up.
        Form1->Memo1->Clear();
        clock->Advance(1000);
    }
    CloseWordWindow();
    clock->Advance(1000);
    // The last round of the loop left a warning in the memo. It is not expected here, so the first
    // check that finds Word closed must start the log afresh.
    EXPECT_EQ(Log(), (Lines{CountLine(1), "Все готово для проведения слияния."}));
    EXPECT_EQ(clock->NextTickIn(), -1);
}

TEST_F(ReadinessTest, WordOpenAndAFieldTidiedInTheSameTickWaitsTwoSeconds) {
    OpenWordWindow();
    String typed = docs.Folder();
    typed.pop_back();
    Form1->Edit1->SetText(typed);
    clock->Advance(2000);
    EXPECT_EQ(Log(), Lines{"Закройте все окна Microsoft Word"});
    // Two delays compete in this tick: one second for polling and two for the changed field. The
    // field's delay wins once; the next check has nothing to tidy and falls back to one second.
    EXPECT_EQ(clock->NextTickIn(), 2000);
    clock->Advance(2000);
    EXPECT_EQ(clock->NextTickIn(), 1000);
}

TEST_F(ReadinessTest, ADetectionErrorIsLoggedAndEndsPolling) {
    OpenWordWindow();
    Form1->Edit1->SetText(docs.Folder());
    clock->Advance(2000);
    ASSERT_EQ(clock->NextTickIn(), 1000);
    class Broken final : public RecordWindows {
        // The override may be private because it is called through the base class.
        std::vector<HWND> TopLevelWindows() override { throw Exception("X server connection lost"); }
    };
    SetWindowSystem(std::make_unique<Broken>());
    // The fixture's pointer still refers to the window system just replaced. Checks() reads
    // through it and so must not be called from here on.
    windows = nullptr;
    clock->Advance(1000);
    // The warning from the earlier check stays and the error is added below it, unlike the outcome
    // of a check that finds Word closed.
    EXPECT_EQ(Log(), (Lines{"Закройте все окна Microsoft Word", "Ошибка!"}));
    EXPECT_EQ(clock->NextTickIn(), -1);
    EXPECT_TRUE(reported.empty()) << "the check's own guard handles it";
}
