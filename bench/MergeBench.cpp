// Times the Merge button on the program's own handlers and the real Word
// module, on a clock that takes the handlers' fixed waits out. Headless by
// default; with --x11 the window and the engine are on the display named by
// DISPLAY, and with --own-selections the program owns PRIMARY and CLIPBOARD
// as after the user selected and copied text in it, which the engine asks
// for while it works. With --real-start-wait the wait after Word is up
// takes its real 2 s, as in a run, where the engine makes ready meanwhile
// (its start phase then holds the 2 s).
#include "Automation.h"
#include "Measure.h"
#include "ModuleServer.h"
#include "Toolkit.h"
#include "Unit1.h"
#include "VirtualClock.h"

#include <QClipboard>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

constexpr int CheckDelayMs = 2000;  // from a field's change to the readiness check

// A fixed wait of the run and the real time it was reached, which splits a
// run into phases.
struct TWait {
    int ms;
    TSteady::time_point reached;
};

// The settings of the run go to a folder of its own, never the user's.
std::string PrivateConfigFolder() {
    std::string folder = (std::filesystem::temp_directory_path() / "quirebind-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) throw Exception("cannot create a settings folder");
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    return folder;
}

int LinesWith(const TMemo& memo, const String& text, bool atStart) {
    int count = 0;
    for (int i = 0; i < memo.LineCount(); ++i) {
        const auto at = memo.Line(i).find(text);
        if (atStart ? at == 0 : at != String::npos) ++count;
    }
    return count;
}

// Fills the fields as a user would and lets the readiness check scan.
bool Prepare(VirtualClock& clock, const String& folder, const String& result, int documents, bool shown) {
    Form1->Show();
    Form1->Edit1->SetText(folder.back() == '/' ? folder : folder + "/");
    Form1->Edit2->SetText(result);
    clock.Advance(CheckDelayMs);
    Form1->CheckBox3->SetChecked(shown);
    if (DocList->Count() == documents) return true;
    std::fprintf(stderr, "the check found %d documents, not %d\n", DocList->Count(), documents);
    return false;
}

// A run that got through waits 2000 ms once the engine is up, 7000 once
// saved, 7000 before closing and 1000 once closed. The engine itself ends
// only as the handler returns and drops the run's last references.
bool Split(const std::vector<TWait>& waits, TPhases& phases) {
    const int expected[] = {2000, 7000, 7000, 1000};
    if (waits.size() != std::size(expected)) return false;
    for (size_t i = 0; i < waits.size(); ++i)
        if (waits[i].ms != expected[i]) return false;
    phases.started = waits[0].reached;
    phases.merged = waits[1].reached;
    return true;
}

bool LogIsClean(int documents) {
    const int inserted = LinesWith(*Form1->Memo1, "Вставляется ", true);
    const int errors = LinesWith(*Form1->Memo1, "Ошибка", false);
    if (inserted == documents && errors == 0) return true;
    std::fprintf(stderr, "log: %d insertions of %d, %d errors\n", inserted, documents, errors);
    for (int i = 0; i < Form1->Memo1->LineCount(); ++i) std::fprintf(stderr, "  %s\n", Form1->Memo1->Line(i).c_str());
    return false;
}

struct TOptions {
    bool x11 = false, ownSelections = false, shown = false, realStartWait = false;
    String folder, result;
};

bool Run(VirtualClock& clock, const TOptions& options) {
    const String& folder = options.folder;
    const String& result = options.result;
    const int documents = static_cast<int>(InputDocuments(folder).size());
    if (!Prepare(clock, folder, result, documents, options.shown)) return false;
    if (options.ownSelections) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        for (const auto mode : {QClipboard::Clipboard, QClipboard::Selection})
            clipboard->setText(QString::fromStdString(folder), mode);
        Application->ProcessMessages();
        if (!clipboard->ownsClipboard() || !clipboard->ownsSelection()) {
            std::fprintf(stderr, "the selections could not be taken\n");
            return false;
        }
    }
    TEngineMemory engine;
    std::vector<TWait> waits;
    clock.OnSleep = [&](int ms) {
        if (options.realStartWait && waits.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        waits.push_back({ms, TSteady::now()});
        engine.Sample();
    };
    TPhases phases;
    phases.begin = TSteady::now();
    Form1->Button3Click(nullptr);
    phases.ended = TSteady::now();
    const bool clean = LogIsClean(documents);
    if (!Split(waits, phases)) {
        std::fprintf(stderr, "the run did not wait as a complete run does\n");
        return false;
    }
    const String mode = (!options.x11 ? String("automation")
                                      : String(options.shown ? "x11-shown" : "x11") + (options.ownSelections ? "-owning" : "")) +
                        (options.realStartWait ? "-wait" : "");
    // A run with a pool of preparing engines of a size given says so.
    const char* pool = std::getenv("QUIREBIND_PREPARING_ENGINES");
    PrintResult(pool ? mode + "-p" + pool : mode, documents, phases, engine.PeakKb(), CheckResult(result, documents));
    return clean;
}

}  // namespace

int main(int argc, char** argv) {
    TOptions options;
    std::vector<String> paths;
    for (int i = 1; i < argc; ++i) {
        const String arg = argv[i];
        if (arg == "--x11")
            options.x11 = true;
        else if (arg == "--own-selections")
            options.ownSelections = options.x11 = true;
        else if (arg == "--shown")
            options.shown = options.x11 = true;
        else if (arg == "--real-start-wait")
            options.realStartWait = true;
        else
            paths.push_back(arg);
    }
    if (paths.size() != 2) {
        std::fprintf(stderr, "usage: %s [--x11] [--own-selections] [--shown] [--real-start-wait] INPUT_FOLDER RESULT.doc\n", argv[0]);
        return 2;
    }
    options.folder = paths[0];
    options.result = paths[1];
    setenv("QT_QPA_PLATFORM", options.x11 ? "xcb" : "offscreen", 1);
    const std::string config = PrivateConfigFolder();
    // The time of day starts from the real one, so the log's stamps look right.
    VirtualClock& clock = InstallVirtualClock(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
    bool ok = false;
    {
        TApplication application(argc, argv);
        application.OnException = [](const String& message) { std::fprintf(stderr, "error: %s\n", message.c_str()); };
        RegisterAutomationServer("Word.Application", ModuleServer(QB_WORD_MODULE, "Word.Application"));
        application.CreateForm(Form1);
        ok = Run(clock, options);
    }
    std::filesystem::remove_all(config);
    return ok ? 0 : 1;
}
