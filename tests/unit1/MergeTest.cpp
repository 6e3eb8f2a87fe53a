// The merge run against a recording "Word.Application": the exact calls,
// their arguments, the waits in virtual time, the log, and every failure.
#include "CallText.h"
#include "CompoundFiles.h"
#include "FormFixture.h"
#include "RecordingServer.h"
#include "TempDir.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>

#include <fstream>
#include <iterator>
#include <set>

#include <unistd.h>

namespace {

using Lines = std::vector<String>;

// Runs whole merges against a recorder in place of Word. SetUp lets the start-up check pass and
// registers the recorder, Ready puts documents on disk and lets the check accept the fields, and
// Merge clicks the button and returns the log of that run alone. Waits pass in virtual time, so
// the click returns with the run finished, and the tests then compare the recorded calls, the log,
// the files and the time used. Sources and results live in separate folders unless a test puts the
// result among the sources.
class MergeTest : public FormFixture {
protected:
    // The locale is set before the form is made, so that everything built by the base SetUp sees
    // it. The two seconds then bring on the first check, before which the fields are disabled.
    void SetUp() override {
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        FormFixture::SetUp();
        clock->Advance(2000);
        word = RegisterRecordingWord();
    }
    // Undoes SetUp in reverse order. The default locale belongs to the whole process and would
    // otherwise carry over into later suites.
    void TearDown() override {
        RegisterAutomationServer("Word.Application", nullptr);
        FormFixture::TearDown();
        QLocale::setDefault(QLocale::system());
    }
    // The check reports ready on the named documents and the result text.
    void Ready(const std::vector<String>& names, const String& result) {
        for (const String& name : names) docs.Write(name);
        Form1->Edit1->SetText(docs.Folder());
        Form1->Edit2->SetText(result);
        clock->Advance(2000);
        clock->Advance(2000);  // a second check when the result text was tidied
        // No check may be left pending, or it could fall due during the run. A failed ASSERT here
        // leaves only Ready; the calling test carries on, marked as failed.
        ASSERT_EQ(clock->NextTickIn(), -1);
    }
    // Presses Merge; the log lines the run added.
    Lines Merge() {
        // Emptied so that Log() returns only what the run adds, without the check's messages.
        Form1->Memo1->Clear();
        started = Now();
        static_cast<QPushButton*>(QtWidget(*Form1->Button3))->click();
        return Log();
    }
    std::int64_t Elapsed(const RecordedCall& call) const { return call.at - started; }
    String Doc(const String& name) const { return docs.Folder() + name; }
    // Must match the recorder's text to the letter, as the tests compare it whole or count calls
    // that start with it.
    String InsertCall(const String& name) const {
        return "call Selection.InsertFile(text:" + Doc(name) +
               ", Range=text:, ConfirmConversions=bool:0, Link=bool:1, Attachment=bool:1)";
    }

    std::shared_ptr<CallRecorder> word;
    TempDir docs, out;
    std::int64_t started = 0;
};

// A file that cannot be opened reads as an empty string, just like an empty file.
String Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Looks at one level only and returns bare names; the set makes the result independent of the
// order in which the directory is read.
std::set<String> Entries(const TempDir& dir) {
    std::set<String> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) names.insert(entry.path().filename());
    return names;
}

}  // namespace

TEST_F(MergeTest, ThreeDocumentsMakeTheExactCallsWithBreaksAfterTheFirstTwo) {
    const String result = out.Folder() + "all.doc";
    Ready({"a.doc", "b.doc", "c.doc"}, result);
    Merge();
    // Compares the whole sequence, so an extra, missing or misplaced call fails too.
    EXPECT_EQ(word->Texts(), MergeCalls({Doc("a.doc"), Doc("b.doc"), Doc("c.doc")}, result));
}

TEST_F(MergeTest, TheLogHasSevenLinesAndTheWaitsAreExact) {
    const String result = out.Folder() + "all.doc";
    Ready({"a.doc", "b.doc", "c.doc"}, result);
    const Lines log = Merge();
    EXPECT_EQ(log, (Lines{"Формирование " + result + " 09:05:13", "Вставляется " + Doc("a.doc"),
                          "Вставляется " + Doc("b.doc"), "Вставляется " + Doc("c.doc"),
                          "Записан " + result + " 09:05:22", "Закрытие Word 09:05:29", "Word закрыт 09:05:29"}));
    // The times add up from waits of 2, 7, 7 and 1 seconds: the first call at 2, the result saved
    // at 9 (09:05:13 + 9 = 09:05:22), the last call at 16 and the end at 17.
    EXPECT_EQ(Elapsed(word->calls.front()), 2000) << "Word gets two seconds to start";
    EXPECT_EQ(Elapsed(word->calls.back()), 16000);
    EXPECT_EQ(Now() - started, 17000);
    EXPECT_TRUE(Form1->Button3->Enabled());
    EXPECT_FALSE(Application->Terminated());
}

TEST_F(MergeTest, AnEncryptedOrUnreadableSourceFailsBeforeWordIsAskedAnything) {
    const String result = out.Folder() + "all.doc";
    Ready({"a.doc", "b.doc", "c.doc", "d.doc"}, result);
    // Both files are changed only after Ready, so the check has already accepted the folder and
    // the run itself has to notice.
    docs.Write("b.doc", EncryptedPackageBytes());
    std::filesystem::remove(docs.Path("c.doc"));  // gone since the check
    const Lines log = Merge();
    // Takes the eight lines on the sources, leaving out the opening line and the closing ones,
    // which carry times.
    EXPECT_EQ(Lines(log.begin() + 1, log.begin() + 9),
              (Lines{"Вставляется " + Doc("a.doc"), "Вставляется " + Doc("b.doc"), "Ошибка вставки " + Doc("b.doc") + " !!!",
                     "Причина: файл защищён паролем; снимите защиту в Word или уберите файл из папки.",
                     "Вставляется " + Doc("c.doc"), "Ошибка вставки " + Doc("c.doc") + " !!!",
                     "Причина: файла больше нет в папке: его удалили или переименовали.", "Вставляется " + Doc("d.doc")}));
    // A source that fails leaves no trace in the calls, neither an insertion nor a break: they are
    // those of a merge of a.doc and d.doc alone.
    EXPECT_EQ(word->Texts(), MergeCalls({Doc("a.doc"), Doc("d.doc")}, result));
}

TEST_F(MergeTest, OneDocumentGetsNoBreak) {
    Ready({"only.doc"}, out.Folder() + "all.doc");
    Merge();
    EXPECT_EQ(word->Count("call Selection.InsertFile"), 1);
    EXPECT_EQ(word->Count("call Selection.InsertBreak"), 0);
}

TEST_F(MergeTest, AResultWithoutFolderGoesToTheSourceFolderAndItsOldCopyIsSkipped) {
    Ready({"a.doc", "b.doc", "out.doc"}, "out.doc");
    ASSERT_EQ(DocList->Count(), 3) << "a bare name excludes nothing from the scan";
    const Lines log = Merge();
    EXPECT_EQ(DestFile, Doc("out.doc"));
    EXPECT_EQ(Form1->Edit2->Text(), "out.doc");
    // Files and breaks are gathered together, which shows their order and that the skipped out.doc
    // does not count as a following document.
    Lines inserts;
    for (const String& call : word->Texts())
        if (call.rfind("call Selection.Insert", 0) == 0) inserts.push_back(call);
    EXPECT_EQ(inserts, (Lines{InsertCall("a.doc"), "call Selection.InsertBreak(Type=int:2)", InsertCall("b.doc")}))
        << "no break after b.doc, the last document inserted";
    EXPECT_EQ(word->Count("call ActiveDocument.SaveAs(&text:" + Doc("out.doc") + ","), 1);
    EXPECT_EQ(log.front(), "Формирование out.doc 09:05:13");
    EXPECT_EQ(log[3], "Записан out.doc 09:05:22");
    // The recorder writes no file on SaveAs, so the name stays free once the old copy is removed.
    EXPECT_FALSE(std::filesystem::exists(Doc("out.doc"))) << "the old result goes once the new one is saved";
}

// Merge pressed before the check has given the typed folder its "/".
TEST_F(MergeTest, AFolderTypedWithoutItsSlashIsJoinedToABareResultNameWithOne) {
    Ready({"a.doc"}, "s.doc");
    // For a folder /tmp/x/ this gives /tmp/x, and plain joining would give /tmp/xs.doc, a file
    // beside the folder. That is the file created below to prove it is left alone.
    const String folder = docs.Folder().substr(0, docs.Folder().size() - 1);
    const String glued = folder + "s.doc";
    std::ofstream(glued) << "someone else's";
    // No time passes between this change and the merge, so the check cannot add the slash first.
    Form1->Edit1->SetText(folder);
    Merge();
    EXPECT_EQ(DestFile, folder + "/s.doc");
    EXPECT_EQ(word->Count("call ActiveDocument.SaveAs(&text:" + folder + "/s.doc,"), 1);
    EXPECT_EQ(Read(glued), "someone else's") << "a file beside the folder is not touched";
    // Lies outside docs, so it has to be removed by hand.
    std::filesystem::remove(glued);
}

// A click on Merge and a key press on it while Word saves: they reach the
// button during the run, which takes no input.
TEST_F(MergeTest, InputMadeDuringTheRunIsDroppedNotRunAgain) {
    Ready({"a.doc"}, out.Folder() + "all.doc");
    QWidget* button = QtWidget(*Form1->Button3);
    const QPointF at(10, 10), global = button->mapToGlobal(at);
    // Allocated with new because postEvent takes ownership of what it is given.
    std::vector<QEvent*> input = {
        new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier),
        new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier),
        new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " "),
        new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " "),
    };
    word->onSaveAs = [&](std::vector<TArgument>&) {
        for (QEvent* event : input) QCoreApplication::postEvent(button, event);
        // The queue owns the events now; clearing the list keeps them from being posted twice and
        // shows below that the save was reached.
        input.clear();
    };
    const Lines log = Merge();
    // Delivers whatever is still queued, so that a second run would have happened before the calls
    // are counted.
    Application->ProcessMessages();
    EXPECT_TRUE(input.empty());
    EXPECT_EQ(word->Count("call ActiveDocument.SaveAs"), 1);
    EXPECT_EQ(Log(), log);
    EXPECT_EQ(log.size(), 5u);
}

TEST_F(MergeTest, ASourceNamedAsTheResultInAnotherCaseIsMerged) {
    docs.Write("report.doc", "old result");
    Ready({"a.doc", "Report.doc"}, Doc("report.doc"));
    // Of the three files only report.doc, the result itself, is left out: names are compared with
    // regard to case.
    ASSERT_EQ(DocList->Count(), 2);
    Merge();
    EXPECT_EQ(word->Count(InsertCall("a.doc")), 1);
    EXPECT_EQ(word->Count(InsertCall("Report.doc")), 1);
    EXPECT_EQ(word->Count("call Selection.InsertFile"), 2);
}

TEST_F(MergeTest, HiddenAndLeftOpenWordIsNeitherShownNorClosed) {
    Ready({"a.doc"}, out.Folder() + "all.doc");
    Form1->CheckBox3->SetChecked(false);
    Form1->CheckBox4->SetChecked(true);
    const Lines log = Merge();
    EXPECT_EQ(word->Count("put Visible"), 1);
    EXPECT_EQ(word->Count("put Visible(bool:0)"), 1);
    EXPECT_EQ(word->Count("call ActiveWindow.Close"), 0);
    EXPECT_EQ(log.size(), 3u);
    // Without closing Word its 7 seconds fall away: 2 + 7 + 1 = 10.
    EXPECT_EQ(Now() - started, 10000);
}

TEST_F(MergeTest, TheExitOptionClosesTheWindowASecondAfterTheLastLine) {
    Ready({"a.doc"}, out.Folder() + "all.doc");
    Form1->CheckBox2->SetChecked(true);
    Merge();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_FALSE(QtWidget(*Form1)->isVisible());
    EXPECT_EQ(Now() - started, 17000);
}

TEST_F(MergeTest, TheServerMayRewriteTheSavedPath) {
    Ready({"a.doc"}, out.Folder() + "all.doc");
    // The path is the first argument and is passed by reference, so DestFile has to follow what
    // the server leaves in it.
    word->onSaveAs = [this](std::vector<TArgument>& args) { args[0].Value = out.Folder() + "ALL.DOC"; };
    Merge();
    EXPECT_EQ(DestFile, out.Folder() + "ALL.DOC");
}

TEST_F(MergeTest, NoDocumentStillSavesTheBlankDocumentAndClosesWord) {
    Ready({"out.doc"}, "out.doc");
    const Lines log = Merge();
    // The only document is the old result, which is skipped, so the log goes from the opening line
    // straight to the saved one.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[1].rfind("Записан out.doc", 0), 0u);
    EXPECT_EQ(log[3].rfind("Word закрыт", 0), 0u);
    EXPECT_EQ(word->Count("call ActiveDocument.SaveAs"), 1);
}

TEST_F(MergeTest, MissingResultFoldersAreCreatedOutermostFirst) {
    const String result = out.Folder() + "new/deeper/all.doc";
    Ready({"a.doc"}, result);
    Merge();
    EXPECT_TRUE(std::filesystem::is_directory(out.Path("new/deeper")));
    EXPECT_EQ(word->Count("call ActiveDocument.SaveAs(&text:" + result + ","), 1);
}

TEST_F(MergeTest, AResultFolderThatCannotBeMadeIsReportedAndNothingElseHappens) {
    // A plain file where a folder is needed makes creating file/sub impossible.
    out.Write("file");
    const String result = out.Folder() + "file/sub/all.doc";
    Ready({"a.doc"}, result);
    EXPECT_EQ(Merge(), Lines{"Невозможно создать " + result});
    EXPECT_TRUE(word->calls.empty());
    EXPECT_EQ(Now() - started, 0);
}

// Relative result folders are taken from the current directory.
TEST_F(MergeTest, RelativeResultFoldersFailByTheLengthOfTheirOutermostMissingName) {
    const auto previous = std::filesystem::current_path();
    const TempDir cwd;
    // The current directory belongs to the whole process, so it is put back at the end, before cwd
    // is removed.
    std::filesystem::current_path(cwd.Path());
    Ready({"a.doc"}, "ab/out.doc");
    EXPECT_EQ(Merge(), Lines{"Невозможно создать ab/out.doc"});
    Form1->Edit2->SetText("abc/out.doc");
    // Set along with the field, as no check runs between the two merges. The two-letter folder
    // ended in a log line; the three-letter one raises an error that reaches reported and leaves
    // the log empty.
    DestFile = "abc/out.doc";
    EXPECT_TRUE(Merge().empty());
    EXPECT_EQ(reported, Lines{"Unable to create directory"});
    EXPECT_TRUE(word->calls.empty());
    std::filesystem::current_path(previous);
}

TEST_F(MergeTest, WordThatCannotStartLogsAnErrorAndTheOldResultIsBack) {
    const String result = out.Folder() + "all.doc";
    Ready({"a.doc"}, result);
    out.Write("all.doc", "old");
    RegisterRecordingWord(true);
    const Lines log = Merge();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1], "Ошибка !");
    EXPECT_EQ(log[2], "Причина: Word.Application: cannot start") << "the error's own words, as nothing else is known";
    EXPECT_EQ(Read(result), "old");
    EXPECT_EQ(Entries(out), std::set<String>{"all.doc"});
    // Only the last one-second wait is spent; the two seconds for starting come after Word has
    // been created.
    EXPECT_EQ(Now() - started, 1000);
}

TEST_F(MergeTest, TheOldResultIsOutOfTheWayWhileWordSavesAndGoneOnceItHas) {
    const String result = out.Folder() + "all.doc";
    Ready({"a.doc"}, result);
    out.Write("all.doc", "old");
    bool freeAtSave = false;
    // Plays Word's part: notes whether the name is free at the moment of saving, then writes the
    // new file there.
    word->onSaveAs = [&](std::vector<TArgument>& args) {
        freeAtSave = !std::filesystem::exists(args[0].Value.AsText());
        std::ofstream(args[0].Value.AsText()) << "new";
    };
    const Lines log = Merge();
    EXPECT_TRUE(freeAtSave);
    EXPECT_EQ(Read(result), "new");
    EXPECT_EQ(Entries(out), std::set<String>{"all.doc"});
    EXPECT_EQ(log.size(), 5u);
}

// Counts include calls that fail, as they are recorded too. When the break after a.doc fails,
// a.doc gets the error line, yet b.doc still gets its own break, so two are counted. When hiding
// fails, the window is never asked to close, and when closing it fails, the log just stops after
// the closing line, with no error.
TEST_F(MergeTest, EachFailureEndsAsItsGuardSays) {
    // Log keys: B building, Ix inserting x.doc, Xx insertion error of x.doc,
    // W written, C closing, D closed, E error, R the cause of the error before.
    struct Case {
        const char* what;
        String fails;  // the first call starting with this fails (every one when !once)
        bool once;
        std::vector<String> log;
        int saves, breaks, closes;  // calls attempted
        bool oldBack;               // the earlier result is there again
    } cases[] = {
        {"showing Word", "put Visible(bool:1)", false, {"B", "C", "D", "E", "R"}, 0, 0, 1, true},
        {"adding the document", "call Documents.Add", false, {"B", "C", "D", "E", "R"}, 0, 0, 1, true},
        {"inserting b.doc", "call Selection.InsertFile(text:" + Doc("b.doc"), false,
         {"B", "Ia", "Ib", "Xb", "R", "Ic", "W", "C", "D"}, 1, 1, 1, false},
        {"the break after a.doc", "call Selection.InsertBreak", true, {"B", "Ia", "Xa", "R", "Ib", "Ic", "W", "C", "D"}, 1, 2, 1, false},
        {"the zoom", "put Zoom.PageFit", false, {"B", "Ia", "Ib", "Ic", "W", "C", "D", "E", "R"}, 1, 2, 1, false},
        {"saving", "call ActiveDocument.SaveAs", false, {"B", "Ia", "Ib", "Ic", "C", "D", "E", "R"}, 1, 2, 1, true},
        {"hiding Word", "put Visible(bool:0)", false, {"B", "Ia", "Ib", "Ic", "W", "C", "E", "R"}, 1, 2, 0, false},
        {"closing its window", "call ActiveWindow.Close", false, {"B", "Ia", "Ib", "Ic", "W", "C"}, 1, 2, 1, false},
    };
    const String result = out.Folder() + "all.doc";
    Ready({"a.doc", "b.doc", "c.doc"}, result);
    // Turns a key into the start of its line, so times and causes need not match: "Xb" stands for
    // the insertion error of b.doc.
    auto expected = [&](const String& key) -> String {
        switch (key[0]) {
        case 'B': return "Формирование " + result + " ";
        case 'I': return "Вставляется " + Doc(key.substr(1) + ".doc");
        case 'X': return "Ошибка вставки " + Doc(key.substr(1) + ".doc") + " !!!";
        case 'W': return "Записан " + result + " ";
        case 'C': return "Закрытие Word ";
        case 'D': return "Word закрыт ";
        case 'R': return "Причина: ";
        default: return "Ошибка !";
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each case, since a run that saves removes the old result and the
        // recorder puts no file in its place. For the same reason the file exists afterwards only
        // if it was restored.
        out.Write("all.doc", "old");
        word = RegisterRecordingWord();
        bool failed = false;
        word->fails = [&](const String& text) {
            // With once set, only the first matching call fails and later ones go through.
            if (text.rfind(c.fails, 0) != 0 || (c.once && failed)) return false;
            return failed = true;
        };
        const Lines log = Merge();
        ASSERT_EQ(log.size(), c.log.size()) << ::testing::PrintToString(log);
        for (size_t i = 0; i < log.size(); ++i) EXPECT_EQ(log[i].rfind(expected(c.log[i]), 0), 0u) << log[i];
        EXPECT_EQ(word->Count("call ActiveDocument.SaveAs"), c.saves);
        EXPECT_EQ(word->Count("call Selection.InsertBreak"), c.breaks);
        EXPECT_EQ(word->Count("call ActiveWindow.Close"), c.closes);
        EXPECT_EQ(std::filesystem::exists(result), c.oldBack);
        if (c.oldBack) {
            EXPECT_EQ(Read(result), "old");
        }
        EXPECT_LE(Entries(out).size(), 1u) << "nothing is left beside the result";
        EXPECT_TRUE(reported.empty());
    }
}

// The check the tidying of the result text armed falls due during the run:
// it must not clear the run's log afterwards, while a change the user makes
// after the run is checked as before.
TEST_F(MergeTest, MergePressedBeforeTheTidiedFieldsAreCheckedAgainKeepsItsLog) {
    const String result = out.Folder() + "all.doc";
    docs.Write("a.doc");
    Form1->Edit1->SetText(docs.Folder());
    Form1->Edit2->SetText(out.Folder() + "all");
    clock->Advance(2000);
    ASSERT_EQ(Form1->Edit2->Text(), result);
    ASSERT_EQ(Log().back(), "Все готово для проведения слияния.");
    ASSERT_EQ(clock->NextTickIn(), 2000) << "the tidied text asks for a second check";
    // Leaves 1000 ms on the pending check, so it falls due within the run's first wait.
    clock->Advance(1000);
    const Lines log = Merge();
    // Third from the end, before the two lines on closing Word. The run starts a second earlier
    // than after Ready, hence 09:05:21 and not 22.
    ASSERT_EQ(log[log.size() - 3], "Записан " + result + " 09:05:21");
    // Waits during the run fire no ticks, so a check left over from before would fire here and
    // clear the log.
    clock->Advance(5000);
    EXPECT_EQ(Log(), log);
    EXPECT_EQ(clock->NextTickIn(), -1);
    Form1->Edit2->SetText(out.Folder() + "other.doc");
    clock->Advance(2000);
    EXPECT_EQ(Log().back(), "Все готово для проведения слияния.");
}

TEST_F(MergeTest, TheRunShowsTheBusyCursorUntilItEnds) {
    Ready({"a.doc"}, out.Folder() + "all.doc");
    std::vector<bool> busyAt;
    const auto busy = [] { return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor; };
    clock->OnSleep = [&](int) { busyAt.push_back(busy()); };
    word->onSaveAs = [&](std::vector<TArgument>&) { busyAt.push_back(busy()); };
    Merge();
    // The hook refers to locals of this test and must not outlive them.
    clock->OnSleep = nullptr;
    EXPECT_EQ(busyAt, std::vector<bool>(5, true)) << "at each of the four waits and the save";
    // Null means that no override is left on Qt's cursor stack, so each one set was also taken
    // back.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
