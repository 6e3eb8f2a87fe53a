// The command line: help, version, and the window's merge without the
// window, its log on standard output, for scripts and file managers. It
// reads and writes no settings.
#include "CommandLine.h"

#include "Automation.h"
#include "Files.h"
#include "MergeJob.h"
#include "Unit1.h"
#include "WordDetection.h"

#include <iostream>

namespace {

// Usage spells these three numbers out for scripts, so a change here has to be made in that text
// too.
constexpr int Done = 0;
constexpr int SourcesFailed = 1;
constexpr int NothingWritten = 2;

const char Usage[] = R"(Использование:
  quirebind                         открыть окно программы
  quirebind --merge ПАПКА РЕЗУЛЬТАТ слить документы Word из ПАПКИ в файл РЕЗУЛЬТАТ без окна
  quirebind --help                  показать эту справку
  quirebind --version               показать версию программы

Слияние из командной строки делает то же, что кнопка «Слияние» в окне: те же
документы в том же порядке, те же строки журнала (в стандартный вывод; причина
ошибки ещё и в стандартный поток ошибок). Относительные пути отсчитываются от
текущей папки. Запомненные параметры не читаются и не меняются; LibreOffice
не показывается и закрывается по окончании.

Код завершения: 0 — результат записан без ошибок; 1 — результат записан, но
не все документы удалось вставить; 2 — результат не записан.
)";

// Lines on standard output; those that say why a job failed on standard
// error too.
class TStandardLog : public TJobLog {
public:
    // Lines already printed cannot be taken back, so there is nothing to clear.
    void Clear() override {}
    void Add(const String& line) override { std::cout << line << std::endl; }
    void Cause(const String& line) override { Failure(line); }
    // Both streams get the line: the log on standard output stays complete, and a caller that
    // redirects it still sees why the job failed.
    void Failure(const String& line) {
        Add(line);
        std::cerr << line << std::endl;
    }
};

// An empty argument stays empty and is not expanded against the current folder.
String Expanded(const String& path) { return path.empty() ? path : ExpandFileName(path); }

int ExitStatus(TMergeOutcome outcome) {
    switch (outcome) {
    case TMergeOutcome::Written: return Done;
    case TMergeOutcome::WrittenWithErrors: return SourcesFailed;
    // Both outcomes leave the switch for the return below it. With no default label, a compiler
    // can warn when an outcome is added and not handled here.
    case TMergeOutcome::NoResultFolder:
    case TMergeOutcome::NotWritten: break;
    }
    return NothingWritten;
}

// The window's check, then its merge. With no display there is no window
// of Word's to wait for.
int Merge(TStandardLog& log) {
    // The paths are in the globals that the other Merge has just filled. They are tidied before
    // the check and the merge, so both see the same ones.
    TidyJobPaths();
    const bool wordOpen = DisplayAvailable() && DetectOpenWord();
    const TCheckOutcome outcome = CheckJob(log, wordOpen, DestFile);
    // Any outcome but Ready ends the job before RunMerge is called, with its line on both streams.
    if (outcome != TCheckOutcome::Ready) {
        log.Failure(OutcomeLine(outcome));
        return NothingWritten;
    }
    log.Add(OutcomeLine(outcome));
    return ExitStatus(RunMerge(log, {DestFile, false, false, !SystemCallsCompleteOnReturn}));
}

int Merge(const String& source, const String& result) {
    TStandardLog log;
    TStringList documents;
    // DocList borrows a list that lives on this stack frame, so it must be reset before the
    // function returns. Catching the exception below lets the code reach that reset.
    DocList = &documents;
    // Holds unless the inner Merge returns, so an exception during the job gives status 2.
    int status = NothingWritten;
    try {
        SourcePath = Expanded(source);
        DestFile = Expanded(result);
        status = Merge(log);
    } catch (const std::exception& error) {
        log.Failure("Ошибка: " + String(error.what()));
    }
    DocList = nullptr;
    return status;
}

int Refuse(const String& why) {
    std::cerr << "quirebind: " << why << std::endl;
    return NothingWritten;
}

}  // namespace

// The first argument alone picks the action. The display is tested last, so help, version and
// merge also work without one.
std::optional<int> RunCommandLine(int argc, char* argv[]) {
    const std::vector<String> arguments = ProgramArguments(argc, argv);
    const String first = arguments.empty() ? String() : arguments[0];
    if (first == "--help") {
        std::cout << Usage;
        return Done;
    }
    if (first == "--version") {
        std::cout << "quirebind " QB_VERSION << std::endl;
        return Done;
    }
    if (first == "--merge") {
        // Three counts the option itself: "--merge docs out.doc" is one option and two paths.
        if (arguments.size() != 3) return Refuse("--merge takes a source folder and a result file (see --help)");
        return Merge(arguments[1], arguments[2]);
    }
    // The known options have returned by now. A first argument without a double dash is not
    // refused here and goes on towards the window.
    if (first.starts_with("--")) return Refuse("unknown option " + first + " (see --help)");
    if (!DisplayAvailable()) return Refuse("no display: use --merge SOURCE_FOLDER RESULT to merge without a window (see --help)");
    return std::nullopt;
}
