// Folders of Word-written files merged by the real program on a display,
// the engine hidden, as a user merges them: each run writes the result, no
// source gets an insertion error, and every source's own text is in the
// result. The corpus files are copied under numbered names, so the
// program's order is the one the case asks for. The whole corpus, both
// ways, and runs under load of more/ and of a folder of made documents
// that gather in full batches take long: scripts/corpus runs them.
#include "Documents.h"
#include "ProgramFixture.h"
#include "Selections.h"

#include <pugixml.hpp>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <sstream>

namespace {

namespace fs = std::filesystem;

const fs::path Corpus = QB_CORPUS;

struct TCorpusCase {
    const char* name;
    std::vector<const char*> folders;
    bool reversed;
    int runs;
    // Processors kept busy by other work meanwhile.
    int busy;
    // Whether it runs only with QB_CORPUS_SWEEP set (scripts/corpus).
    bool sweep;
    // Made one-page documents instead of the folders', so many that the
    // hidden document gathers them in batches as large as it takes.
    int made = 0;
};

void PrintTo(const TCorpusCase& c, std::ostream* out) { *out << c.name; }

// Corpus files the sweep leaves out, named in QB_CORPUS_LEAVE_OUT
// (separated by ","), for a fault of their own that is handled apart.
std::vector<std::string> LeftOut() {
    std::vector<std::string> names;
    std::stringstream given(std::getenv("QB_CORPUS_LEAVE_OUT") ? std::getenv("QB_CORPUS_LEAVE_OUT") : "");
    for (std::string name; std::getline(given, name, ',');)
        if (!name.empty()) names.push_back(name);
    return names;
}

// Documents of a page each, with words of their own: letters, which the
// marks are made of, spelling each one's number.
std::vector<fs::path> MadeDocuments(int count, const TempDir& scratch) {
    std::vector<std::pair<std::string, std::string>> specs;
    for (int i = 1; i <= count; ++i) {
        std::string number;
        for (const char digit : std::to_string(i)) number += static_cast<char>('a' + (digit - '0'));
        specs.emplace_back("made-" + std::to_string(1000 + i) + ".doc",
                           "<h1>Document</h1><p>opening" + number + " middle" + number + " closing" + number + "</p>");
    }
    return MakeDocs(specs, scratch.Path("made"), scratch);
}

std::vector<fs::path> CorpusFiles(const std::vector<const char*>& folders) {
    const std::vector<std::string> leftOut = LeftOut();
    std::vector<fs::path> files;
    for (const char* folder : folders)
        for (const auto& entry : fs::directory_iterator(Corpus / folder))
            if (std::find(leftOut.begin(), leftOut.end(), entry.path().filename().string()) == leftOut.end())
                files.push_back(entry.path());
    std::sort(files.begin(), files.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); });
    return files;
}

// The body text of a .docx as its XML holds it: the text runs of each
// paragraph joined, one paragraph a line (a text box's paragraphs stand
// within another's), of content given in alternative forms only the one
// preferred.
void CollectText(pugi::xml_node node, std::string& text) {
    if (!std::strcmp(node.name(), "mc:Fallback")) return;
    const bool breaks = !std::strcmp(node.name(), "w:p") || !std::strcmp(node.name(), "w:tab");
    if (breaks) text += '\n';
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_pcdata && !std::strcmp(node.name(), "w:t")) text += child.value();
        CollectText(child, text);
    }
    if (breaks) text += '\n';
}

// A source's text as it shows, read by a reader independent of the engine:
// wvText for Word 97 files (field results, not their codes), the XML
// itself for Office Open XML ones. wvText's note on a fast-saved file and
// the HTML link it makes of a hyperlink are its own, not the document's.
std::string SourceText(const fs::path& source, const TempDir& scratch) {
    if (source.extension() == ".doc") {
        const fs::path text = scratch.Path("source.txt");
        Run({"wvText", source.string(), text.string()}, scratch);
        return std::regex_replace(
            Read(text), std::regex(R"(\[This was fast-saved \d+ times\. Some information is lost\]|<a href="[^"]*">|</a>)"),
            "");
    }
    const std::string xml = Run({"unzip", "-p", source.string(), "word/document.xml"}, scratch);
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(xml.c_str())) << source;
    std::string text;
    CollectText(document, text);
    return text;
}

// The result's text as it is laid out: converted to PDF by the test's own
// engine and read by pdftotext.
std::string ResultText(const fs::path& result, const TempDir& scratch) {
    return Run({"pdftotext", "-enc", "UTF-8", Pdf(result, scratch).string(), "-"}, scratch);
}

// The letters of a text, lower case, in runs between anything else. What
// is not a letter (spaces, digits, punctuation, list labels, cell marks,
// symbol fonts' private characters) is where a layout or a reader may
// differ: a line broken and hyphenated (the PDF leaves the hyphen out), a
// label numbered, a caps attribute applied.
std::vector<std::u32string> LetterRuns(const std::string& text) {
    std::vector<std::u32string> runs(1);
    for (size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t i = 1; i < length && at + i < text.size(); ++i) c = c << 6 | (text[at + i] & 0x3F);
        at += length;
        const bool letter = (c < 0x80 && std::isalpha(static_cast<int>(c))) ||
                            (c >= 0xC0 && c != 0xD7 && c != 0xF7 && !(c >= 0x2000 && c < 0x2070) &&
                             !(c >= 0xE000 && c < 0xF900));
        if (!letter) {
            if (!runs.back().empty()) runs.emplace_back();
            continue;
        }
        if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE) || (c >= 0x410 && c <= 0x42F)) c += 0x20;
        if (c >= 0x400 && c <= 0x40F) c += 0x50;
        runs.back() += c;
    }
    if (runs.back().empty()) runs.pop_back();
    return runs;
}

std::u32string Letters(const std::string& text) {
    std::u32string letters;
    for (const std::u32string& run : LetterRuns(text)) letters += run;
    return letters;
}

// A text each source has, and how many of the sources have it: of one to
// three words in a row of one of its paragraphs (a table's cells or a
// page's columns may be laid out in another order), five letters or
// more, the one the fewest
// sources have, of the fewest words, fewest times, so that it is its own
// where it can be, and a source whose text another repeats (the same
// document in two formats) is counted with it.
struct TMark {
    std::u32string letters;
    size_t sources = 0;
};

std::vector<TMark> Marks(const std::vector<std::string>& texts) {
    std::vector<std::u32string> letters;
    for (const std::string& text : texts) letters.push_back(Letters(text));
    std::vector<TMark> marks(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        std::set<std::u32string> tried;
        std::tuple best{SIZE_MAX, SIZE_MAX, SIZE_MAX};
        std::stringstream lines(texts[i]);
        for (std::string line; std::getline(lines, line);) {
            const std::vector<std::u32string> runs = LetterRuns(line);
            for (size_t words = 1; words <= 3; ++words)
                for (size_t first = 0; first + words <= runs.size(); ++first) {
                    std::u32string candidate;
                    for (size_t n = 0; n < words; ++n) candidate += runs[first + n];
                    if (candidate.size() < 5 || !tried.insert(candidate).second) continue;
                    size_t sources = 0, times = 0;
                    for (const std::u32string& other : letters) {
                        const size_t found = Occurrences(other, candidate);
                        sources += found > 0;
                        times += found;
                    }
                    if (const std::tuple score{sources, words, times}; score < best) {
                        best = score;
                        marks[i] = {candidate, sources};
                    }
                }
        }
    }
    return marks;
}

std::string Utf8(const std::u32string& text) {
    std::string utf8;
    for (const char32_t c : text) {
        const int length = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        utf8 += static_cast<char>(length == 1 ? c : (0xF00 >> length & 0xFF) | c >> 6 * (length - 1));
        for (int i = length - 2; i >= 0; --i) utf8 += static_cast<char>(0x80 | (c >> 6 * i & 0x3F));
    }
    return utf8;
}

// Threads that keep processors busy, as other work on the machine does.
class TBusyProcessors {
public:
    explicit TBusyProcessors(int count) {
        for (int i = 0; i < count; ++i)
            threads.emplace_back([this] {
                volatile unsigned long spin = 0;
                while (!stop.load(std::memory_order_relaxed)) spin = spin + 1;
            });
    }
    ~TBusyProcessors() {
        stop = true;
        for (std::thread& thread : threads) thread.join();
    }

private:
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class CorpusMergeTest : public ProgramTest, public ::testing::WithParamInterface<TCorpusCase> {
protected:
    // The log of the program's run-th run once it is over: the window takes
    // input again, so the log can be selected and copied (what is typed
    // during a run is dropped).
    std::string LogAfterRun(HWND window, int run) {
        TSelectionClient client(x.Display());
        const auto deadline = std::chrono::steady_clock::now() + 900s;
        while (std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(3s);
            TChildProcess gesture({"sh", "-c",
                                   "xdotool mousemove 0 0 mousemove --sync --window " + std::to_string(window) +
                                       " 150 300 click 1 key ctrl+a ctrl+c"},
                                  x.Environment());
            EXPECT_TRUE(gesture.Wait(10s).has_value());
            const std::string log = client.Text("CLIPBOARD", 2s).value_or("");
            size_t at = std::string::npos;
            for (int n = 0; n < run; ++n)
                if ((at = log.find("Формирование", at + 1)) == std::string::npos) break;
            if (at != std::string::npos) return log.substr(at);
        }
        return {};
    }

    // The program's run-th run over sources, which have marks, to result:
    // what the log and the result show; false where it failed its checks.
    bool Merge(HWND window, int run, const std::string& result, const std::vector<fs::path>& sources,
               const std::vector<TMark>& marks) {
        const TempDir scratch;
        Click(window, 322, 152);  // Merge
        const std::string log = LogAfterRun(window, run);
        std::vector<std::string> errors;
        for (const std::string& line : Lines(log))
            if (line.rfind("Ошибка", 0) == 0) errors.push_back(line);
        const bool written = fs::exists(result);
        const std::u32string text = written ? Letters(ResultText(result, scratch)) : U"";
        fs::remove(result);
        std::vector<std::string> missing;
        for (size_t i = 0; i < sources.size(); ++i)
            if (written && !marks[i].letters.empty() && Occurrences(text, marks[i].letters) < marks[i].sources)
                missing.push_back(sources[i].filename().string() + " (\"" + Utf8(marks[i].letters) + "\")");
        std::printf("corpus run: %s %d: %s, %zu error lines, %zu of %zu sources missing\n", GetParam().name, run,
                    written ? "written" : "NOT WRITTEN", errors.size(), missing.size(), sources.size());
        std::fflush(stdout);
        EXPECT_FALSE(log.empty()) << "the run did not end";
        EXPECT_TRUE(written) << log;
        EXPECT_TRUE(errors.empty()) << "every source merges alone:\n" << ::testing::PrintToString(errors);
        EXPECT_TRUE(missing.empty()) << "not in the result: " << ::testing::PrintToString(missing);
        return !log.empty() && written && errors.empty() && missing.empty();
    }
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Corpus, CorpusMergeTest,
    ::testing::Values(TCorpusCase{"GoodInNameOrder", {"good"}, false, 1, 0, false},
                      TCorpusCase{"AllInNameOrder", {"good", "more"}, false, 3, 0, true},
                      TCorpusCase{"AllReversed", {"good", "more"}, true, 3, 0, true},
                      TCorpusCase{"MoreUnderLoad", {"more"}, false, 5, 8, true},
                      TCorpusCase{"GatheredUnderLoad", {}, false, 5, 8, true, 100}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(CorpusMergeTest, EveryRunWritesEverySourceWithoutAnError) {
    const TCorpusCase& c = GetParam();
    if (!fs::exists(Corpus)) GTEST_SKIP() << "the corpus of Word files is not at " << Corpus;
    if (c.sweep && !std::getenv("QB_CORPUS_SWEEP")) GTEST_SKIP() << "scripts/corpus runs this one";
    for (const std::string& name : LeftOut()) std::printf("left out: %s\n", name.c_str());

    const TempDir folder, scratch;
    std::vector<fs::path> sources = c.made ? MadeDocuments(c.made, scratch) : CorpusFiles(c.folders);
    if (c.reversed) std::reverse(sources.begin(), sources.end());
    std::vector<std::string> texts;
    for (size_t i = 0; i < sources.size(); ++i) {
        texts.push_back(SourceText(sources[i], scratch));
        char prefix[24];
        std::snprintf(prefix, sizeof prefix, "%03zu ", i + 1);
        const fs::path copy = folder.Path(prefix + sources[i].filename().string());
        fs::copy_file(sources[i], copy);
        sources[i] = copy;
    }
    const std::vector<TMark> marks = Marks(texts);
    for (size_t i = 0; i < marks.size(); ++i)
        if (marks[i].letters.empty()) std::printf("no text to look for: %s\n", sources[i].filename().c_str());

    // One program, Merge pressed again once a run is over, as a user
    // repeats a merge.
    const TempDir out;
    const std::string result = out.Folder() + "merged.doc";
    Remember("\"save_config\"=dword:00000001\n\"sour_path\"=\"" + folder.Folder() + "\"\n\"dest_file\"=\"" + result +
             "\"\n\"shutdown_on_complite\"=dword:00000000\n\"show_ms_word\"=dword:00000000\n"
             "\"dnot_close_ms_word\"=dword:00000000\n");
    TChildProcess program = Start();
    const HWND window = WaitForWindow("g");
    ASSERT_NE(window, 0u) << Read(Log());
    ASSERT_TRUE(WaitUntilPainted(window));
    ASSERT_TRUE(WaitUntilMergeEnabled(window));
    const TBusyProcessors busy(c.busy);
    int failed = 0;
    for (int run = 1; run <= c.runs; ++run) failed += !Merge(window, run, result, sources, marks);
    CloseThroughButton(program, window);
    EXPECT_EQ(failed, 0) << "runs of " << c.runs;
}
