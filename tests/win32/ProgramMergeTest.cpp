// The real quirebind.exe driven from this process by window messages, as
// another program would: field texts set, Merge clicked, the log read back,
// merging through the recording "Word.Application" local server.
#include "CallText.h"
#include "CompoundFiles.h"
#include "RecordingWordServer.h"
#include "WideText.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Lines = std::vector<String>;
using Clock = std::chrono::steady_clock;

const String Ready = "Все готово для проведения слияния.";

std::filesystem::path ProgramFolder() {
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::filesystem::path(std::wstring(path, n)).parent_path();
}

std::wstring ClassOf(HWND window) {
    wchar_t name[32] = L"";
    GetClassNameW(window, name, 32);
    return name;
}

// The text of a window of another process, without waiting on a thread
// that is busy in a handler.
std::optional<String> TextOf(HWND window) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 200, &length)) return std::nullopt;
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG, 200,
                             &copied))
        return std::nullopt;
    return Narrow(text.data(), copied);
}

Lines LinesOf(const String& text) {
    Lines lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != String::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// A visible top-level window of this process, of a class registered here.
struct TopWindow {
    TopWindow(const wchar_t* cls, const wchar_t* title) {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = cls;
        RegisterClassW(&windowClass);  // fails harmlessly once registered
        handle = CreateWindowExW(0, cls, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200, nullptr, nullptr,
                                 windowClass.hInstance, nullptr);
    }
    ~TopWindow() { DestroyWindow(handle); }
    TopWindow(const TopWindow&) = delete;
    TopWindow& operator=(const TopWindow&) = delete;
    HWND handle;
};

// A line ending in a time of day in the locale's long format: 9:05:07,
// 09:05:07, or with the AM or PM text before or after it.
bool EndsInTime(const String& line) {
    static const std::regex time(R"( (\S+ )?\d{1,2}:\d\d:\d\d( \S+)?$)");
    return std::regex_search(line, time);
}

class ProgramMergeTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Quirebind");  // the start state, nothing remembered
        std::filesystem::create_directories(docs);
        for (const char* name : {"a.doc", "b.doc", "c.doc"}) std::ofstream(docs / name) << name;
        // What office programs leave beside documents open in them: Word's
        // hidden owner file and LibreOffice's lock file, never merged.
        std::ofstream(docs / "~$a.doc") << "user";
        SetFileAttributesW((docs / "~$a.doc").c_str(), FILE_ATTRIBUTE_HIDDEN);
        std::ofstream(docs / ".~lock.b.doc#") << "user,host";
    }
    void TearDown() override {
        Stop();
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Quirebind");
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    void Start() {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        const auto exe = (ProgramFolder() / QUIREBIND_EXE).lexically_normal().make_preferred();
        std::wstring commandLine = L"\"" + exe.wstring() + L"\"";
        ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                                   &startup, &program))
            << SystemMessage(GetLastError());
        const auto deadline = Clock::now() + 30s;
        while (!form && Clock::now() < deadline) {
            for (HWND w = FindWindowW(nullptr, L"g"); w && !form; w = FindWindowExW(nullptr, w, nullptr, L"g")) {
                DWORD pid = 0;
                GetWindowThreadProcessId(w, &pid);
                if (pid == program.dwProcessId && IsWindowVisible(w)) form = w;
            }
            if (!form) std::this_thread::sleep_for(50ms);
        }
        ASSERT_TRUE(form) << "no window captioned g";
        EnumChildWindows(form, &ProgramMergeTest::Found, reinterpret_cast<LPARAM>(this));
        ASSERT_TRUE(edit1 && edit2 && merge && memo);
    }
    // Closes the program as its close box does; it must end cleanly. Wine
    // on a busy machine can take more than 10 s to tear the window and its
    // COM objects down, so the wait is long: it bounds a hang, it times
    // nothing.
    void Stop() {
        if (!program.hProcess) return;
        PostMessageW(form, WM_CLOSE, 0, 0);
        DWORD status = 1;
        if (WaitForSingleObject(program.hProcess, 60000) != WAIT_OBJECT_0) TerminateProcess(program.hProcess, 1);
        GetExitCodeProcess(program.hProcess, &status);
        EXPECT_EQ(status, 0u) << "the program ends cleanly when closed";
        CloseHandle(program.hProcess);
        CloseHandle(program.hThread);
        program = {};
        form = edit1 = edit2 = merge = memo = nullptr;
    }
    static BOOL CALLBACK Found(HWND window, LPARAM self) {
        auto* test = reinterpret_cast<ProgramMergeTest*>(self);
        const String caption = TextOf(window).value_or("");
        const String frame = TextOf(GetParent(window)).value_or("");
        if (ClassOf(window) == L"Edit" && (GetWindowLongPtrW(window, GWL_STYLE) & ES_MULTILINE)) test->memo = window;
        else if (ClassOf(window) == L"Edit" && frame == "Исходная папка с документами Word") test->edit1 = window;
        else if (ClassOf(window) == L"Edit" && frame == "Имя результирующего файла") test->edit2 = window;
        else if (ClassOf(window) == L"Button" && caption == "Слияние") test->merge = window;
        return TRUE;
    }
    void SetText(HWND edit, const String& text) const {
        const std::wstring wide = Wide(text);
        SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
    }
    // The log once its last line starts with last (or the time is up).
    Lines LogEndingIn(const String& last, std::chrono::seconds within) const {
        const auto deadline = Clock::now() + within;
        Lines log;
        while (Clock::now() < deadline) {
            if (const auto text = TextOf(memo)) log = LinesOf(*text);
            if (!log.empty() && log.back().rfind(last, 0) == 0) break;
            std::this_thread::sleep_for(100ms);
        }
        return log;
    }
    // Sets the fields, waits for the ready line, clicks Merge; the lines the
    // run added once its line starting with last is there.
    Lines Merge(const String& last, int documents = 3) {
        Start();
        if (HasFatalFailure()) return {};
        // Typed as the check leaves them, so that it has nothing to tidy
        // and runs once.
        SetText(edit1, Source());
        SetText(edit2, Narrow(result.wstring()));
        const Lines before = LogEndingIn(Ready, 20s);
        EXPECT_EQ(before, (Lines{"В папке " + Source() + " найдено " + IntToStr(documents) + " файлов MS Word", Ready}));
        PostMessageW(merge, BM_CLICK, 0, 0);
        const Lines log = LogEndingIn(last, 60s);
        return log.size() < before.size() ? log : Lines(log.begin() + static_cast<std::ptrdiff_t>(before.size()), log.end());
    }
    String Source() const { return Narrow(docs.wstring()) + "\\"; }
    String Doc(const char* name) const { return Source() + name; }

    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("qb-program-" + std::to_string(GetCurrentProcessId()));
    const std::filesystem::path docs = folder / "Документы";
    const std::filesystem::path result = folder / "Итог" / "all.doc";
    PROCESS_INFORMATION program{};
    HWND form = nullptr, edit1 = nullptr, edit2 = nullptr, merge = nullptr, memo = nullptr;
};

TEST_F(ProgramMergeTest, ThreeDocumentsMergeThroughComWithTheExactCallsAndLog) {
    const RecordingWordServer word;
    const Lines log = Merge("Word закрыт ");
    const String out = Narrow(result.wstring());
    ASSERT_EQ(log.size(), 7u) << ::testing::PrintToString(log);
    const Lines expected = {"Формирование " + out + " ", "Вставляется " + Doc("a.doc"), "Вставляется " + Doc("b.doc"),
                            "Вставляется " + Doc("c.doc"), "Записан " + out + " ", "Закрытие Word ", "Word закрыт "};
    for (size_t i = 0; i < log.size(); ++i) {
        SCOPED_TRACE(log[i]);
        EXPECT_EQ(log[i].rfind(expected[i], 0), 0u);
        EXPECT_TRUE((i > 0 && i < 4) || EndsInTime(log[i]));
    }
    EXPECT_TRUE(std::filesystem::is_directory(result.parent_path())) << "the missing result folder is made";
    EXPECT_TRUE(word.Ended(10s)) << "every reference to the server is released after the run";
    EXPECT_EQ(word.Calls(), MergeCalls({Doc("a.doc"), Doc("b.doc"), Doc("c.doc")}, out));
    const Lines releases = word.Releases();
    ASSERT_FALSE(releases.empty());
    const auto app = std::find(releases.begin(), releases.end(), "app");
    const String saveDocument = IntToStr(static_cast<int>(word.Calls().size()) - 5);  // "get ActiveDocument"
    const auto document = std::find(releases.begin(), releases.end(), saveDocument);
    EXPECT_TRUE(app < document) << "Word's application object goes first, the document it saved at the run's end: "
                                << ::testing::PrintToString(releases);
}

// Word rejects calls while it is busy starting, inserting or saving; Wine's
// COM hands each rejection back at once, and the program makes the call
// again after a wait.
TEST_F(ProgramMergeTest, CallsABusyWordRejectsAreMadeAgainAndTheRunIsWhole) {
    const Lines rejected = {"Visible", "Add", "Add", "InsertFile", "InsertFile", "SaveAs", "SaveAs"};
    const RecordingWordServer word({"reject=Visible:1", "reject=Add:2", "reject=InsertFile:2", "reject=SaveAs:2"});
    const Lines log = Merge("Word закрыт ");
    const String out = Narrow(result.wstring());
    const Lines keys = {"Формирование " + out + " ", "Вставляется " + Doc("a.doc"), "Вставляется " + Doc("b.doc"),
                        "Вставляется " + Doc("c.doc"), "Записан " + out + " ", "Закрытие Word ", "Word закрыт "};
    ASSERT_EQ(log.size(), keys.size()) << ::testing::PrintToString(log);
    for (size_t i = 0; i < log.size(); ++i) EXPECT_EQ(log[i].rfind(keys[i], 0), 0u) << log[i];
    EXPECT_EQ(word.Calls(), MergeCalls({Doc("a.doc"), Doc("b.doc"), Doc("c.doc")}, out)) << "each call taken once";
    Lines rejections;
    for (const String& line : word.Lines())
        if (line.rfind("# rejected ", 0) == 0) rejections.push_back(line.substr(11));
    EXPECT_EQ(rejections, rejected);
    EXPECT_TRUE(word.Ended(10s));
}

TEST_F(ProgramMergeTest, ServerFailuresAreLoggedAsTheRunSays) {
    const struct {
        const char* what;
        Lines options;  // none: no server can start
        const char* last;
        Lines keys;
    } cases[] = {
        {"Word cannot start", {}, "Причина: ", {"Формирование ", "Ошибка !", "Причина: "}},
        {"b.doc cannot be inserted", {"fail=call Selection.InsertFile(text:" + Doc("b.doc")}, "Word закрыт ",
         {"Формирование ", "Вставляется " + Doc("a.doc"), "Вставляется " + Doc("b.doc"),
          "Ошибка вставки " + Doc("b.doc") + " !!!", "Причина: ", "Вставляется " + Doc("c.doc"), "Записан ", "Закрытие Word ",
          "Word закрыт "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<RecordingWordServer> word;
        if (c.options.empty())
            RecordingWordServer::RegisterMissing();
        else
            word.emplace(c.options);
        const Lines log = Merge(c.last);
        ASSERT_EQ(log.size(), c.keys.size()) << ::testing::PrintToString(log);
        for (size_t i = 0; i < log.size(); ++i) EXPECT_EQ(log[i].rfind(c.keys[i], 0), 0u) << log[i];
        if (word) {
            EXPECT_TRUE(word->Ended(10s));
        }
        Stop();
    }
}

TEST_F(ProgramMergeTest, SourcesWordWouldAskAboutFailWithoutWordBeingAskedAndTheOthersGoIn) {
    // Sorted between b.doc and c.doc: a Word document encrypted with a
    // password (its bytes only: the corpus is read-only, and a copy would
    // be too), an OOXML package encrypted into a compound file, which
    // "*.doc" finds through its short name, and a document that this
    // process holds open for writing, as Word holds the documents it has
    // open.
    std::ifstream protectedDoc(std::filesystem::path(QB_CORPUS) / "odd" / "password_password_cryptoapi.doc", std::ios::binary);
    ASSERT_TRUE(protectedDoc);
    std::ofstream(docs / "b1.doc", std::ios::binary) << protectedDoc.rdbuf();
    std::ofstream(docs / "b2.docx", std::ios::binary) << EncryptedPackageBytes();
    std::ofstream(docs / "b3.doc") << "b3.doc";
    const HANDLE held = CreateFileW((docs / "b3.doc").c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const RecordingWordServer word;
    const Lines log = Merge("Word закрыт ", 6);
    CloseHandle(held);
    const Lines keys = {"Формирование ",
                        "Вставляется " + Doc("a.doc"),
                        "Вставляется " + Doc("b.doc"),
                        "Вставляется " + Doc("b1.doc"),
                        "Ошибка вставки " + Doc("b1.doc") + " !!!",
                        "Причина: файл защищён паролем",
                        "Вставляется " + Doc("b2.docx"),
                        "Ошибка вставки " + Doc("b2.docx") + " !!!",
                        "Причина: файл защищён паролем",
                        "Вставляется " + Doc("b3.doc"),
                        "Ошибка вставки " + Doc("b3.doc") + " !!!",
                        "Причина: файл открыт в другой программе",
                        "Вставляется " + Doc("c.doc"),
                        "Записан ",
                        "Закрытие Word ",
                        "Word закрыт "};
    ASSERT_EQ(log.size(), keys.size()) << ::testing::PrintToString(log);
    for (size_t i = 0; i < log.size(); ++i) EXPECT_EQ(log[i].rfind(keys[i], 0), 0u) << log[i];
    // Nothing at all is asked of Word for them: c.doc follows b.doc's break.
    EXPECT_EQ(word.Calls(), MergeCalls({Doc("a.doc"), Doc("b.doc"), Doc("c.doc")}, Narrow(result.wstring())));
    EXPECT_TRUE(word.Ended(10s)) << "every reference to the server is released after the run";
}

TEST_F(ProgramMergeTest, WordsMainWindowHoldsTheCheckByItsClassUntilItCloses) {
    const String closeWord = "Закройте все окна Microsoft Word";
    const Lines ready = {"В папке " + Source() + " найдено 3 файлов MS Word", Ready};
    Start();
    ASSERT_FALSE(HasFatalFailure());
    {
        const TopWindow other(L"QbNotWord", L"Документ1 - Word");
        ASSERT_TRUE(other.handle);
        SetText(edit1, Source());
        SetText(edit2, Narrow(result.wstring()));
        EXPECT_EQ(LogEndingIn(Ready, 20s), ready) << "Word's title of today on a window of another class";
    }
    auto word = std::make_optional<TopWindow>(L"OpusApp", L"Документ1 - Word");
    ASSERT_TRUE(word->handle);
    SetText(edit2, Narrow((result.parent_path() / "second.doc").wstring()));  // the check again, 2 s on
    EXPECT_EQ(LogEndingIn(closeWord, 20s), Lines{closeWord});
    // Still held a few of the check's 1 s repeats later.
    std::this_thread::sleep_for(2500ms);
    EXPECT_EQ(LogEndingIn(closeWord, 1s), Lines{closeWord});
    word.reset();
    EXPECT_EQ(LogEndingIn(Ready, 5s), ready) << "ready again at the next look";
}

}  // namespace
