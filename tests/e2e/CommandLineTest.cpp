// The real program started from a command line, without a display unless a
// case gives it one: help and version, the refusal to open a window where
// none can be shown, and the window's merge with its log on standard output
// and its outcome in the exit status.
#include "Documents.h"
#include "OfficeHolding.h"
#include "XServer.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <iostream>
#include <sstream>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct TOutcome {
    int status = -1;
    std::string out, err;
};

// Lines of text, in order, each found after the one before.
void ExpectLinesInOrder(const std::vector<std::string>& lines, const std::string& text) {
    size_t at = 0;
    for (const std::string& line : lines) {
        const size_t found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << "no \"" << line << "\" after offset " << at << " in\n" << text;
        at = found + line.size();
    }
}

// The lines of text, the times at the ends of the run's lines cut off.
std::vector<std::string> UntimedLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        for (const char* timed : {"Формирование ", "Записан ", "Закрытие Word ", "Word закрыт "})
            if (line.rfind(timed, 0) == 0) line = line.substr(0, line.rfind(' '));
        lines.push_back(line);
    }
    return lines;
}

class CommandLineTest : public ::testing::Test {
protected:
    // The program's environment: this process's without any display, with a
    // settings folder of the test's own, and extra in place of entries of
    // the same names.
    std::vector<std::string> Environment(const std::vector<std::string>& extra = {}) const {
        std::vector<std::string> env;
        for (char** entry = environ; *entry; ++entry) {
            const std::string text = *entry;
            if (text.rfind("DISPLAY=", 0) != 0 && text.rfind("WAYLAND_DISPLAY=", 0) != 0 &&
                text.rfind("QT_QPA_PLATFORM=", 0) != 0 && text.rfind("XDG_CONFIG_HOME=", 0) != 0 &&
                text.rfind("LSAN_OPTIONS=", 0) != 0)
                env.push_back(text);
        }
        env.push_back("XDG_CONFIG_HOME=" + config.Path().string());
        env.push_back("LSAN_OPTIONS=suppressions=" LSAN_SUPPRESSIONS);
        for (const std::string& entry : extra) {
            const std::string name = entry.substr(0, entry.find('=') + 1);
            std::erase_if(env, [&](const std::string& inherited) { return inherited.rfind(name, 0) == 0; });
            env.push_back(entry);
        }
        return env;
    }
    // Runs the program to its end; wrapper, when given, is a shell command
    // that ends by running "$@", the program and its arguments. A run whose
    // leak check itself crashed at exit (LeakSanitizer's tracer, a known
    // fault of the tool on threads ending as it stops them) says nothing of
    // the program, whose exit status the tool replaced: it is run again, at
    // most twice, and a leak it reports still fails the test.
    TOutcome Run(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnv = {},
                 const std::string& wrapper = "exec \"$@\"") const {
        TOutcome outcome = RunOnce(arguments, extraEnv, wrapper);
        for (int again = 0; again < 2 && outcome.err.find(LeakCheckCrashed) != std::string::npos; ++again)
            outcome = RunOnce(arguments, extraEnv, wrapper);
        return outcome;
    }

    static constexpr const char* LeakCheckCrashed = "LeakSanitizer has encountered a fatal error";

    TOutcome RunOnce(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnv,
                     const std::string& wrapper) const {
        std::vector<std::string> argv{"sh", "-c", wrapper + " >\"$QB_OUT\" 2>\"$QB_ERR\"", "sh", QUIREBIND_EXE};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::vector<std::string> env = Environment(extraEnv);
        env.push_back("QB_OUT=" + streams.Path("out").string());
        env.push_back("QB_ERR=" + streams.Path("err").string());
        TChildProcess program(argv, env);
        const std::optional<int> status = program.Wait(180s);
        TOutcome outcome;
        if (status && WIFEXITED(*status)) outcome.status = WEXITSTATUS(*status);
        outcome.out = Read(streams.Path("out"));
        outcome.err = Read(streams.Path("err"));
        return outcome;
    }

    const TempDir config, streams, docs, out, scratch;
};

struct TInfoCase {
    const char* name;
    std::vector<std::string> arguments;
    bool display;
    int status;
    std::string out, err;
};

void PrintTo(const TInfoCase& c, std::ostream* os) { *os << c.name; }

class CommandLineInfoTest : public CommandLineTest, public ::testing::WithParamInterface<TInfoCase> {};

}  // namespace

INSTANTIATE_TEST_SUITE_P(
    CommandLine, CommandLineInfoTest,
    ::testing::Values(TInfoCase{"HelpWithoutDisplay", {"--help"}, false, 0, "quirebind --merge ПАПКА РЕЗУЛЬТАТ", ""},
                      TInfoCase{"HelpWithDisplay", {"--help"}, true, 0, "Код завершения: 0", ""},
                      TInfoCase{"VersionWithoutDisplay", {"--version"}, false, 0, "quirebind " QB_VERSION "\n", ""},
                      TInfoCase{"VersionWithDisplay", {"--version"}, true, 0, "quirebind " QB_VERSION "\n", ""},
                      TInfoCase{"WindowWithoutDisplay", {}, false, 2, "", "no display: use --merge"},
                      TInfoCase{"UnknownOption", {"--merg"}, false, 2, "", "unknown option --merg"},
                      TInfoCase{"MergeWithoutResult", {"--merge", "/tmp"}, false, 2, "", "--merge takes"}),
    [](const auto& info) { return std::string(info.param.name); });

// Each prints what it is asked for and ends at once: no window opens, which
// on the display would keep the program running.
TEST_P(CommandLineInfoTest, PrintsAndEnds) {
    const TInfoCase& c = GetParam();
    std::optional<TXServer> x;
    if (c.display) x.emplace();
    const TOutcome outcome = Run(c.arguments, x ? std::vector<std::string>{"DISPLAY=" + x->Display()} : std::vector<std::string>{});
    EXPECT_EQ(outcome.status, c.status) << outcome.out << outcome.err;
    if (c.out.empty())
        EXPECT_EQ(outcome.out, "");
    else
        EXPECT_NE(outcome.out.find(c.out), std::string::npos) << outcome.out;
    if (c.err.empty())
        EXPECT_EQ(outcome.err, "");
    else
        EXPECT_NE(outcome.err.find(c.err), std::string::npos) << outcome.err;
}

// The log lines of the window's run, in its order; settings neither read
// nor written.
TEST_F(CommandLineTest, MergeWritesEveryDocumentInOrderAndExitsZero) {
    MakeDocs({{"1 первый.doc", "<p>Начало: съешь же ещё этих мягких булок</p>"},
              {"2 table.doc", "<table border=\"1\"><tr><td>cell-a1</td><td>cell-b1</td></tr></table>"},
              {"3 last.doc", "<p>Closing words</p>"}},
             docs.Path(), scratch);
    const std::string remembered = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Quirebind\\config]\n"
                                   "\"save_config\"=dword:00000001\n\"sour_path\"=\"/nowhere/\"\n\"dest_file\"=\"/nowhere/x.doc\"\n";
    config.Write("quirebind/registry.reg", remembered);
    const fs::path result = out.Path("Итог");

    const TOutcome outcome = Run({"--merge", docs.Path().string(), result.string()});
    ASSERT_EQ(outcome.status, 0) << outcome.out << outcome.err;
    const std::string doc = result.string() + ".doc";
    EXPECT_EQ(UntimedLines(outcome.out),
              (std::vector<std::string>{"В папке " + docs.Folder() + " найдено 3 файлов MS Word",
                                        "Все готово для проведения слияния.", "Формирование " + doc,
                                        "Вставляется " + docs.Folder() + "1 первый.doc",
                                        "Вставляется " + docs.Folder() + "2 table.doc",
                                        "Вставляется " + docs.Folder() + "3 last.doc", "Записан " + doc,
                                        "Закрытие Word", "Word закрыт"}));
    EXPECT_EQ(outcome.err.find("Ошибка"), std::string::npos) << outcome.err;
    ExpectInOrder({"булок", "cell-b1", "Closing words"}, DocText(doc, scratch));
    EXPECT_EQ(Read(config.Path("quirebind/registry.reg")), remembered);
    EXPECT_EQ(std::distance(fs::directory_iterator(config.Path()), {}), 1) << "nothing beside the settings";
}

TEST_F(CommandLineTest, MergeWithAnUnreadableSourceWritesTheRestAndExitsOne) {
    MakeDocs({{"a.doc", "<p>alpha words</p>"}, {"c.doc", "<p>charlie words</p>"}}, docs.Path(), scratch);
    docs.Write("b.doc", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(500, '\0'));
    const std::string result = out.Folder() + "all.doc";

    const TOutcome outcome = Run({"--merge", docs.Folder(), result});
    EXPECT_EQ(outcome.status, 1) << outcome.out << outcome.err;
    const std::string cause =
        "Причина: LibreOffice Writer не может прочитать этот файл: он повреждён или не является документом Word";
    ExpectLinesInOrder({"Вставляется " + docs.Folder() + "b.doc\n", "Ошибка вставки " + docs.Folder() + "b.doc !!!\n" + cause,
                        "Вставляется " + docs.Folder() + "c.doc\n", "Записан " + result},
                       outcome.out);
    EXPECT_NE(outcome.err.find(cause), std::string::npos) << outcome.err;
    ExpectInOrder({"alpha words", "charlie words"}, DocText(result, scratch));
}

// Nothing written: the check's line, or the run's error, on both streams.
TEST_F(CommandLineTest, MergeThatWritesNothingExitsTwo) {
    const std::string result = out.Folder() + "all.doc";
    const TOutcome missing = Run({"--merge", docs.Folder() + "missing", result});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.out, "Не задана исходная папка.\n");
    EXPECT_EQ(missing.err, "Не задана исходная папка.\n");

    docs.Write("a.doc");
    const TOutcome empty = Run({"--merge", docs.Folder(), ""});
    EXPECT_EQ(empty.status, 2);
    EXPECT_EQ(empty.err, "Не задан результирующий файл.\n");
    EXPECT_FALSE(fs::exists(result));
}

// Each cause through the real program: the engine taken away from it
// alone (its soffice hidden in a mount namespace of the test's own), the
// result's folder mounted read-only there, the result held open by an
// office program. Nothing is written, and the line after "Ошибка !" says
// why, on standard error too.
TEST_F(CommandLineTest, MergeThatFailsSaysWhyAndExitsTwo) {
    MakeDocs({{"a.doc", "<p>alpha words</p>"}}, docs.Path(), scratch);
    const std::string result = out.Folder() + "all.doc";
    const std::string inNamespace = "unshare --map-root-user --mount sh -c '";
    const std::string hideEngine = "for f in \"$(command -v soffice)\" " QB_LO_PROGRAM "/soffice; do [ -e \"$f\" ] && "
                                   "mount --bind /dev/null \"$(readlink -f \"$f\")\"; done; exec \"$@\"' sh \"$@\"";
    const std::string readOnly = "mount --bind " + out.Folder() + " " + out.Folder() + " && mount -o remount,ro,bind " +
                                 out.Folder() + " && exec \"$@\"' sh \"$@\"";
    const bool namespaces = Run({"--version"}, {}, inNamespace + "exec \"$@\"' sh \"$@\"").status == 0;
    struct Case {
        const char* what;
        std::string wrapper;
        bool holdResult;
        std::string cause;
    } cases[] = {
        {"the engine missing", inNamespace + hideEngine, false,
         "Причина: не установлен LibreOffice Writer, который выполняет слияние; установите пакет libreoffice-writer.\n"},
        {"the folder read-only", inNamespace + readOnly, false,
         "Причина: в папку " + out.Folder() + " нельзя записывать; выберите другую папку для результата.\n"},
        {"the result open elsewhere", "exec \"$@\"", true,
         "Причина: файл " + result + " открыт в другой программе; закройте его там и повторите слияние.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!namespaces && c.wrapper.starts_with("unshare")) {
            std::cout << "[ SKIPPED  ] " << c.what << ": no mount namespace here" << std::endl;
            continue;
        }
        std::optional<TOfficeHolding> holding;
        if (c.holdResult) {
            MakeDocs({{"all.doc", "<p>earlier words</p>"}}, out.Path(), scratch);
            holding.emplace(result, Environment());
            ASSERT_TRUE(Eventually([&] { return fs::exists(out.Path(".~lock.all.doc#")); }, 60s));
        }
        const TOutcome outcome = Run({"--merge", docs.Folder(), result}, {}, c.wrapper);
        EXPECT_EQ(outcome.status, 2) << outcome.out << outcome.err;
        ExpectLinesInOrder({"Формирование " + result, "Ошибка !\n" + c.cause}, outcome.out);
        EXPECT_NE(outcome.err.find(c.cause), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.out.find("Записан"), std::string::npos) << outcome.out;
    }
}
