// Times the Merge button on the program's own handlers and the real Word
// module, on a clock that takes the handlers' fixed waits out.
#include "Automation.h"
#include "Measure.h"
#include "Toolkit.h"
#include "Unit1.h"
#include "VirtualClock.h"

#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <filesystem>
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
bool Prepare(VirtualClock& clock, const String& folder, const String& result, int documents) {
    Form1->Show();
    Form1->Edit1->SetText(folder.back() == '/' ? folder : folder + "/");
    Form1->Edit2->SetText(result);
    clock.Advance(CheckDelayMs);
    Form1->CheckBox3->SetChecked(false);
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

bool Run(VirtualClock& clock, const String& folder, const String& result) {
    const int documents = static_cast<int>(InputDocuments(folder).size());
    if (!Prepare(clock, folder, result, documents)) return false;
    TEngineMemory engine;
    std::vector<TWait> waits;
    clock.OnSleep = [&](int ms) {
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
    // A run with a pool of preparing engines of a size given says so.
    const char* pool = std::getenv("QUIREBIND_PREPARING_ENGINES");
    PrintResult(pool ? "automation-p" + std::string(pool) : "automation", documents, phases, engine.PeakKb(),
                CheckResult(result, documents));
    return clean;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s INPUT_FOLDER RESULT.doc\n", argv[0]);
        return 2;
    }
    const String folder = argv[1], result = argv[2];
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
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
        ok = Run(clock, folder, result);
    }
    std::filesystem::remove_all(config);
    return ok ? 0 : 1;
}
