// The merge: Word builds the result from the listed documents, with a
// next-page section break between documents, and saves it; progress and
// errors go to the log.
#include "Automation.h"
#include "Clock.h"
#include "FailureCause.h"
#include "MergeJob.h"
#include "PathHelpers.h"
#include "ResultLock.h"
#include "SourceCheck.h"
#include "Unit1.h"
#include "WordModel.h"

#include <exception>

namespace {

constexpr int StartDelayMs = 2000;
constexpr int SaveDelayMs = 7000;
constexpr int CloseDelayMs = 7000;
constexpr int FinalDelayMs = 1000;

String StampTime() { return TimeToStr(Now()); }

// Creates folder and its missing parents, outermost first. Reaching an
// empty path is an error; a folder that cannot be created is not, since the
// caller tests the result.
bool CreateFolderChain(const String& folder) {
    if (folder.empty()) throw Exception("Unable to create directory");
    String path = folder;
    if (path.back() == PathDelim) path.pop_back();
    if (Length(path) < 3 || DirectoryExists(path) || FolderPart(path) == path) return true;
    return CreateFolderChain(FolderPart(path)) && CreateDir(path);
}

// What a run writes to, as it was asked to go, and how it went.
struct TRun {
    TJobLog& log;
    const TMergeOptions& options;
    bool written = false;
    bool errors = false;

    void Wait(int ms) const {
        if (options.Waits) Sleep(ms);
    }
};

// The objects a run fetched from Word, held until the run ends.
class THeld {
public:
    const Variant& operator()(Variant object) { return objects.emplace_back(std::move(object)); }

private:
    std::vector<Variant> objects;
};

// An earlier result, kept out of the way while the run builds the new one:
// removed once the new one is saved, put back when the run saves none. One
// that cannot be moved is deleted, so that it never passes for the new one.
// Each step is recorded before it is taken, so that whoever next holds the
// lock can settle what a run killed half way left (see SettleRun).
class TOldResult {
public:
    TOldResult(const String& path, TResultLock& lock) : path(path), lock(lock) {
        SettleRun(path, lock.Left());
        lock.Record({});
        if (!FileExists(path)) return;
        const TFileIdentity earlier = FileIdentity(path);
        for (int n = 1; n <= 100 && record.Aside.empty(); ++n) {
            const String name = NamePart(path) + (n == 1 ? ".old" : ".old-" + IntToStr(n));
            lock.Record({name, earlier, false});
            if (RenameFile(path, FolderPart(path) + name)) record = {name, earlier, false};
        }
        lock.Record(record);
        if (record.Aside.empty()) RemoveFile(path);
    }
    ~TOldResult() {
        SettleRun(path, record);
        try {
            lock.Record({});
        } catch (...) {
            // The lock and its record go with the run all the same.
        }
    }
    TOldResult(const TOldResult&) = delete;
    TOldResult& operator=(const TOldResult&) = delete;
    void Replaced() {
        record.Saved = true;
        lock.Record(record);
        SettleRun(path, record);
        record = {};
        lock.Record(record);
    }

private:
    const String path;
    TResultLock& lock;
    TRunRecord record;
};

// The system asked the program to end: the run stops where it is, saves
// nothing and closes its engine, and the earlier result comes back. A run
// from the command line has no application to ask; the engines' watcher
// puts the earlier result back when it is ended.
bool Ending() { return Application && Application->EndRequested(); }

// The index of the last entry the run inserts, -1 when there is none.
int LastInserted() {
    for (int i = DocList->Count() - 1; i >= 0; --i)
        if (!PathsEqual((*DocList)[i], DestFile)) return i;
    return -1;
}

void InsertDocuments(TRun& run, const Variant& WordApp) {
    // One per call site, each released when the same call fetches the next.
    Variant endKeySelection, insertSelection, breakSelection;
    const int last = LastInserted();
    for (int i = 0; i <= last && !Ending(); ++i) {
        const String& d = (*DocList)[i];
        if (PathsEqual(d, DestFile)) continue;
        run.log.Add("Вставляется " + d);
        try {
            CheckInsertable(d);
            endKeySelection = OlePropertyGet(WordApp, "Selection");
            OleFunction(endKeySelection, "EndKey", {NamedParm("Unit", wdStory)});
            insertSelection = OlePropertyGet(WordApp, "Selection");
            OleFunction(insertSelection, "InsertFile",
                        {d, NamedParm("Range", ""), NamedParm("ConfirmConversions", false), NamedParm("Link", true),
                         NamedParm("Attachment", true)});
            if (i != last) {
                breakSelection = OlePropertyGet(WordApp, "Selection");
                OleFunction(breakSelection, "InsertBreak", {NamedParm("Type", wdSectionBreakNextPage)});
            }
        } catch (...) {
            run.log.Add("Ошибка вставки " + d + " !!!");
            run.log.Cause(InsertionFailureCause(std::current_exception(), d));
            run.errors = true;
        }
    }
}

void SetZoom(const Variant& WordApp, THeld& held) {
    const Variant& window = held(OlePropertyGet(WordApp, "ActiveWindow"));
    const Variant& pane = held(OlePropertyGet(window, "ActivePane"));
    const Variant& view = held(OlePropertyGet(pane, "View"));
    OlePropertySet(held(OlePropertyGet(view, "Zoom")), "PageFit", wdPageFitBestFit);
}

void Save(TRun& run, const Variant& WordApp, THeld& held, TOldResult& old) {
    OleFunction(held(OlePropertyGet(WordApp, "ActiveDocument")), "SaveAs",
                {ByRef(DestFile), wdFormatDocument, false, "", true, "", false, true, true, false, false});
    old.Replaced();
    run.written = true;
    run.Wait(SaveDelayMs);
    run.log.Add("Записан " + run.options.ResultText + " " + StampTime());
}

// The document is saved whatever happened while it was built, unless the
// program is ending; the first error then goes on.
void BuildAndSave(TRun& run, const Variant& WordApp, THeld& held, TOldResult& old) {
    OlePropertySet(WordApp, "Visible", run.options.ShowWord);
    OleFunction(held(OlePropertyGet(WordApp, "Documents")), "Add");
    std::exception_ptr failure;
    try {
        InsertDocuments(run, WordApp);
        SetZoom(WordApp, held);
    } catch (...) {
        failure = std::current_exception();
    }
    if (Ending()) throw Exception("the program is ending: nothing is saved");
    Save(run, WordApp, held, old);
    if (failure) std::rethrow_exception(failure);
}

// Hiding Word and closing its window is all the run does to end Word; the
// engine ends once the run's last reference is gone.
void CloseWord(TRun& run, Variant& WordApp, THeld& held) {
    run.Wait(CloseDelayMs);
    run.log.Add("Закрытие Word " + StampTime());
    OlePropertySet(WordApp, "Visible", false);
    try {
        OleFunction(held(OlePropertyGet(WordApp, "ActiveWindow")), "Close");
        run.log.Add("Word закрыт " + StampTime());
    } catch (...) {
        // Closing is best effort: the document is already saved.
    }
    WordApp.Clear();
}

void RunWord(TRun& run, Variant& WordApp, THeld& held, TResultLock& lock) {
    TOldResult old(DestFile, lock);
    WordApp = CreateOleObject("Word.Application");
    run.Wait(StartDelayMs);
    std::exception_ptr failure;
    try {
        BuildAndSave(run, WordApp, held, old);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!run.options.KeepWord || Ending()) CloseWord(run, WordApp, held);
    if (failure) std::rethrow_exception(failure);
}

// The path a run writes result to: a bare name goes into the source folder.
String RunResult(const String& result) { return FolderPart(result).empty() ? InFolder(SourcePath, result) : result; }

}  // namespace

void SettleEndedRun() {
    if (DestFile.empty()) return;
    const String result = RunResult(DestFile);
    try {
        const std::unique_ptr<TResultLock> lock = LockLeftResult(result);
        if (lock) SettleRun(result, lock->Left());
    } catch (...) {
        // A lock that cannot be taken is settled by the next run, or fails it.
    }
}

TMergeOutcome RunMerge(TJobLog& log, const TMergeOptions& options) {
    DestFile = RunResult(DestFile);
    CreateFolderChain(FolderPart(DestFile));
    if (!IsFolder(FolderPart(DestFile))) {
        log.Add("Невозможно создать " + DestFile);
        return TMergeOutcome::NoResultFolder;
    }
    log.Add("Формирование " + options.ResultText + " " + StampTime());
    TRun run{log, options};
    Variant WordApp;
    THeld held;
    try {
        const std::unique_ptr<TResultLock> lock = LockResult(DestFile);
        if (lock)
            RunWord(run, WordApp, held, *lock);
        else
            log.Add("Другое слияние уже формирует " + DestFile);
    } catch (...) {
        log.Add("Ошибка !");
        log.Cause(RunFailureCause(std::current_exception(), DestFile));
        run.errors = true;
    }
    if (!run.written) return TMergeOutcome::NotWritten;
    return run.errors ? TMergeOutcome::WrittenWithErrors : TMergeOutcome::Written;
}

void TForm1::Button3Click(TObject*) {
    TMemoLog log(*Memo1);
    if (RunMerge(log, {Edit2->Text(), CheckBox3->Checked(), CheckBox4->Checked(), true}) ==
        TMergeOutcome::NoResultFolder)
        return;
    Application->ProcessMessages();
    Sleep(FinalDelayMs);
    if (CheckBox2->Checked()) Close();
}
