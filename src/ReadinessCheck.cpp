// The timer-driven check that turns the two field texts into a job: tidy the
// paths, make sure no Word window is open, validate, scan the folder, report
// and enable what fits the outcome.
#include "DocumentNames.h"
#include "MergeJob.h"
#include "PathHelpers.h"
#include "Unit1.h"
#include "WordDetection.h"

namespace {

constexpr int ChangeDelayMs = 2000;
constexpr int PollDelayMs = 1000;

bool tidying = false;         // TidyPaths at work
bool armedByTidying = false;  // the pending check is one TidyPaths alone asked for

// A fresh 2000 ms delay, whatever the timer was doing.
void Rearm(TForm1& form) {
    form.Timer1->SetEnabled(false);
    form.Timer1->SetInterval(ChangeDelayMs);
    form.Timer1->SetEnabled(true);
    armedByTidying = tidying;
}

class TTidying {
public:
    TTidying() { tidying = true; }
    ~TTidying() { tidying = false; }
    TTidying(const TTidying&) = delete;
    TTidying& operator=(const TTidying&) = delete;
};

// Each text change re-arms the check through the change handlers.
void TidyPaths(TForm1& form) {
    const TTidying scope;
    const String source = SourcePath;
    TidyJobPaths();
    if (SourcePath != source) form.Edit1->SetText(SourcePath);
    if (Length(DestFile) > 1) form.Edit2->SetText(DestFile);
}

void ScanSourceFolder(const String& result) {
    SearchAttr = faReadOnly | faHidden | faSysFile | faVolumeID | faArchive;
    DocList->Clear();
    const TFileIdentity resultFile = FileIdentity(result);
    TSearchRec entry;
    if (FindFirst(SourcePath + DocumentPattern, SearchAttr, entry) == 0) {
        do {
            if (IsOpenDocumentMark(entry.Name)) continue;
            String path = SourcePath + entry.Name;
            if (!PathsEqual(entry, path, result, resultFile)) DocList->Add(std::move(path));
        } while (FindNext(entry) == 0);
        FindClose(entry);
    }
    DocList->Sort();
}

void Report(TForm1& form, const String& line) {
    form.Memo1->Clear();
    form.Memo1->Add(line);
}

// Only the source folder can be chosen until it is valid.
void AskForSourceFolder(TForm1& form, const String& line) {
    Report(form, line);
    form.Button1->SetEnabled(true);
    form.Edit1->SetEnabled(true);
    form.Button1->SetFocus();
    form.Button2->SetEnabled(false);
    form.Edit2->SetEnabled(false);
    form.Button3->SetEnabled(false);
}

void Apply(TForm1& form, TCheckOutcome outcome) {
    switch (outcome) {
    case TCheckOutcome::WordOpen:
        Report(form, OutcomeLine(outcome));
        form.Timer1->SetEnabled(true);
        armedByTidying = false;
        break;
    case TCheckOutcome::NoSourceFolder:
        AskForSourceFolder(form, OutcomeLine(outcome));
        break;
    case TCheckOutcome::NoResultFile:
        Report(form, OutcomeLine(outcome));
        form.Button1->SetEnabled(true);
        form.Edit1->SetEnabled(true);
        form.Button2->SetEnabled(true);
        form.Edit2->SetEnabled(true);
        form.Edit2->SetFocus();
        break;
    case TCheckOutcome::NoDocuments:
        AskForSourceFolder(form, OutcomeLine(outcome));
        break;
    case TCheckOutcome::Ready:
        form.Memo1->Add(OutcomeLine(outcome));
        form.Button1->SetEnabled(true);
        form.Edit1->SetEnabled(true);
        form.Button2->SetEnabled(true);
        form.Edit2->SetEnabled(true);
        form.Button3->SetEnabled(true);
        form.Button3->SetFocus();
        break;
    }
}

}  // namespace

void TidyJobPaths() {
    if (!SourcePath.empty() && SourcePath.back() != PathDelim) SourcePath += PathDelim;
    if (Length(DestFile) > 1) DestFile = ReplaceExt(DestFile, ".doc");
}

TCheckOutcome CheckJob(TJobLog& log, bool wordOpen, const String& resultText) {
    if (wordOpen) return TCheckOutcome::WordOpen;
    if (!IsFolder(SourcePath)) return TCheckOutcome::NoSourceFolder;
    if (Length(DestFile) < 2) return TCheckOutcome::NoResultFile;
    ScanSourceFolder(resultText);
    log.Clear();
    log.Add("В папке " + SourcePath + " найдено " + IntToStr(DocList->Count()) + " файлов MS Word");
    return DocList->Count() == 0 ? TCheckOutcome::NoDocuments : TCheckOutcome::Ready;
}

String OutcomeLine(TCheckOutcome outcome) {
    switch (outcome) {
    case TCheckOutcome::WordOpen: return "Закройте все окна Microsoft Word";
    case TCheckOutcome::NoSourceFolder: return "Не задана исходная папка.";
    case TCheckOutcome::NoResultFile: return "Не задан результирующий файл.";
    case TCheckOutcome::NoDocuments: return "Не найдены файлы MS Word в исходной папке";
    case TCheckOutcome::Ready: return "Все готово для проведения слияния.";
    }
    return {};
}

void TForm1::Edit1Change(TObject*) {
    SourcePath = Edit1->Text();
    Rearm(*this);
}

void TForm1::Edit2Change(TObject*) {
    DestFile = Edit2->Text();
    Rearm(*this);
}

void DropTidyingCheck(TForm1& form) {
    if (armedByTidying) form.Timer1->SetEnabled(false);
    armedByTidying = false;
}

void TForm1::Timer1Timer(TObject*) {
    Timer1->SetEnabled(false);
    armedByTidying = false;
    Timer1->SetInterval(PollDelayMs);
    bool wordOpen = false;
    try {
        TidyPaths(*this);
        wordOpen = DetectOpenWord();
    } catch (...) {
        Memo1->Add("Ошибка!");
        return;
    }
    try {
        TMemoLog log(*Memo1);
        Apply(*this, CheckJob(log, wordOpen, Edit2->Text()));
    } catch (...) {
        // A failed scan or a control that cannot take the focus ends the
        // check where it got to; the next change tries again.
    }
}
