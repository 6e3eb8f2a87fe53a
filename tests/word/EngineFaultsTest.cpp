// The "Word.Application" server when the engine or the documents go wrong,
// driven as a merge run drives it, against the real engine: an engine that
// dies or stops answering mid-run, documents it cannot read or that carry
// macros, and results that cannot be written.
#include "Automation.h"
#include "Documents.h"
#include "Engines.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

const fs::path Corpus = QB_CORPUS;


// The bound of one engine call, shortened for one test.
class TCallBound {
public:
    explicit TCallBound(std::chrono::milliseconds bound) {
        setenv(Name, std::to_string(bound.count()).c_str(), 1);
    }
    ~TCallBound() { unsetenv(Name); }

private:
    static constexpr const char* Name = "QUIREBIND_ENGINE_CALL_TIMEOUT_MS";
};

void SaveAs(const Variant& word, const std::string& path) {
    String dest = path;
    ::SaveAs(word, dest);
}

// A whole run over paths into dest; the paths whose InsertFile failed, each
// with its error.
std::vector<std::pair<std::string, std::string>> Merge(const std::vector<std::string>& paths, const fs::path& dest) {
    std::vector<std::pair<std::string, std::string>> failed;
    Variant word = StartWord();
    OlePropertySet(word, "Visible", false);
    OleFunction(OlePropertyGet(word, "Documents"), "Add");
    for (size_t i = 0; i < paths.size(); ++i) try {
            InsertDocument(word, paths[i], i + 1 == paths.size());
        } catch (const EOleError& e) {
            failed.emplace_back(paths[i], e.Message());
        }
    SaveAs(word, dest.string());
    OleFunction(OlePropertyGet(word, "ActiveWindow"), "Close");
    return failed;
}

struct TFault {
    const char* title;
    int signal;
};

class EngineFault : public ::testing::TestWithParam<TFault> {};

}  // namespace

INSTANTIATE_TEST_SUITE_P(EngineFaults, EngineFault,
                         ::testing::Values(TFault{"Killed", SIGKILL}, TFault{"Stopped", SIGSTOP}),
                         [](const auto& info) { return std::string(info.param.title); });

// The engine dies or stops after the third of thirty insertions. A stopped
// one is ended within the bound and the call waiting on it fails; a killed
// one is not waited on. Either way another engine takes over with what went
// in, the run goes on, and the result holds every other document in order.
TEST_P(EngineFault, MidRunAnotherEngineTakesOverAndOnlyTheCallInFlightIsLost) {
    constexpr auto Bound = 5s;
    constexpr size_t Count = 30, Fault = 3;
    TempDir dir;
    std::vector<std::pair<std::string, std::string>> specs;
    std::vector<std::string> markers;
    for (size_t i = 1; i <= Count; ++i) {
        markers.push_back("part-" + std::to_string(100 + i));
        specs.emplace_back(std::to_string(100 + i) + ".doc", "<p>" + markers.back() + "</p>");
    }
    const auto docs = MakeDocs(specs, dir.Path("in"), dir);
    std::optional<TEngineTrace> engine;
    std::vector<size_t> failed;
    {
        const TCallBound bound(Bound);
        Variant word = StartWord();
        ASSERT_EQ(1u, OwnEngines().size());
        engine = OwnEngines()[0];
        OlePropertySet(word, "Visible", false);
        OleFunction(OlePropertyGet(word, "Documents"), "Add");
        for (size_t i = 0; i < Count; ++i) {
            if (i == Fault) kill(-engine->pid, GetParam().signal);
            const auto start = TClock::now();
            try {
                InsertDocument(word, docs[i].string(), i + 1 == Count);
            } catch (const EOleError& e) {
                failed.push_back(i);
                EXPECT_LT(TClock::now() - start, Bound + 5s) << e.Message();
                if (GetParam().signal == SIGSTOP) {
                    EXPECT_NE(std::string::npos, e.Message().find("stopped answering within 5 s")) << e.Message();
                }
            }
        }
        SaveAs(word, dir.Path("result.doc").string());
        OleFunction(OlePropertyGet(word, "ActiveWindow"), "Close");
    }
    ExpectCleanedUp(*engine);
    EXPECT_EQ(failed, GetParam().signal == SIGSTOP ? std::vector<size_t>{Fault} : std::vector<size_t>{});
    std::vector<std::string> kept;
    for (size_t i = 0; i < Count; ++i)
        if (std::find(failed.begin(), failed.end(), i) == failed.end()) kept.push_back(markers[i]);
    const std::string text = DocText(dir.Path("result.doc"), dir);
    ExpectInOrder(kept, text);
    for (size_t i : failed) EXPECT_EQ(std::string::npos, text.find(markers[i])) << "a failed source is not in";
}

// The engine keeps a lock file beside the document it saved, naming its
// profile, and a killed engine leaves it there: the next run's save takes
// it for the dead engine's, writes the result and leaves no lock behind.
TEST(EngineFaults, TheLockOfAKilledEngineBesideTheResultGivesWay) {
    TempDir dir;
    const auto docs = MakeDocs({{"first.doc", "<p>first-part</p>"}, {"second.doc", "<p>second-part</p>"}}, dir.Path("in"), dir);
    const fs::path folder = dir.Path("out"), result = folder / "result.doc", lock = folder / ".~lock.result.doc#";
    fs::create_directory(folder);
    std::optional<TEngineTrace> engine;
    {
        Variant word = StartWord();
        engine = OwnEngines()[0];
        OleFunction(OlePropertyGet(word, "Documents"), "Add");
        InsertDocument(word, docs[0].string(), true);
        SaveAs(word, result.string());
        ASSERT_NE(std::string::npos, Read(lock).find(fs::path(engine->profile).filename().string()))
            << "no lock of the engine's beside what it saved";
        kill(-engine->pid, SIGKILL);
    }
    ExpectCleanedUp(*engine);
    ASSERT_TRUE(fs::exists(lock));

    EXPECT_TRUE(Merge({docs[1].string()}, result).empty());
    ExpectInOrder({"second-part"}, DocText(result, dir));
    EXPECT_EQ(std::vector<fs::path>{result}, std::vector<fs::path>(fs::directory_iterator(folder), {}));
}

namespace {

// A source of the bad-documents run: a corpus file, or, with a marker, one
// made here under a name full of what shells and URLs treat specially.
struct TInput {
    std::string name;
    std::string marker;  // made here when given
    bool fails;
};

const std::vector<TInput> BadDocuments = {
    {"Начало \"q\" $HOME;x `y` #1 %41.doc", "opening-words", false},
    {"odd/zero-byte.doc", "", true},
    {"odd/truncated_SampleDoc.doc", "", true},
    {"odd/password_password_cryptoapi.doc", "", true},
    {"odd/testWORD_protected_passtika.doc", "", true},
    {"odd/footnotes_docx_renamed.doc", "", false},
    {"odd/testRTF_rtf_renamed.doc", "", false},
    {"odd/Word6.doc", "", false},
    {"Конец; 'q' & $(x).doc", "closing-words", false},
};

}  // namespace

// Documents the engine cannot read fail their InsertFile alone, quickly and
// without waiting for a password; the others, a docx or RTF under a .doc
// name too, end up in the result in order.
TEST(EngineFaults, BadDocumentsFailAloneAndTheRestMergeInOrder) {
    if (!fs::exists(Corpus)) GTEST_SKIP() << "the corpus of Word files is not at " << Corpus;
    const TCallBound bound(20s);
    TempDir dir;
    // The test's own converter cannot write to such names; they are given after.
    const fs::path folder = dir.Path("папка $x;y #");
    fs::create_directory(folder);
    std::vector<std::string> paths, expectedFailures;
    for (const TInput& input : BadDocuments) {
        if (input.marker.empty()) {
            paths.push_back((Corpus / input.name).string());
        } else {
            const auto made = MakeDocs({{"made.doc", "<p>" + input.marker + "</p>"}}, dir.Path("made"), dir);
            paths.push_back((folder / input.name).string());
            fs::rename(made[0], paths.back());
        }
        if (input.fails) expectedFailures.push_back(paths.back());
    }
    const auto failed = Merge(paths, folder / "итог.doc");
    std::vector<std::string> failedPaths;
    for (const auto& [path, message] : failed) {
        failedPaths.push_back(path);
        EXPECT_EQ(0u, message.rfind("InsertFile: ", 0)) << message;
        EXPECT_EQ(std::string::npos, message.find("stopped answering")) << message;
    }
    EXPECT_EQ(expectedFailures, failedPaths);
    ExpectInOrder({"opening-words", "snoskoy", "indexation", "quick brown fox", "closing-words"}, DocText(folder / "итог.doc", dir));
}

namespace {

// Bytes no reader can make a document of, after the first ones.
std::string Garbage(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random());
    return bytes;
}

}  // namespace

// A file that carries a word processor's signature, or none, and then bytes
// the engine cannot read fails its InsertFile alone, rather than going in
// through the plain-text filter as pages of garbage that also cost the
// documents after it their text; text files under a .doc name, UTF-16
// ones too, still go in as text.
TEST(EngineFaults, BinaryFilesTheEngineCannotReadFailAlone) {
    const TCallBound bound(20s);
    TempDir dir;
    const auto made = MakeDocs({{"a.doc", "<p>alpha-words</p>"},
                                {"b.doc", "<p>bravo-words</p>"},
                                {"c.doc", "<p>charlie-words</p>"},
                                {"d.doc", "<p>delta-words</p>"},
                                {"e.doc", "<p>echo-words</p>"}},
                               dir.Path("in"), dir);
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"ole2.doc", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + Garbage(16 * 1024, 1)},
        {"rtf.doc", "{\\rtf1\\ansi " + Garbage(16 * 1024, 2)},
        {"zip.doc", std::string("PK\x03\x04", 4) + Garbage(16 * 1024, 3)},
        {"random.doc", Garbage(16 * 1024, 4)},
    };
    const fs::path text = dir.Write("in/text.doc", "plain text under a Word name: foxtrot-words\nсъешь же ещё\n");
    // UTF-16 text, whose bytes hold zeros, read by its byte order mark.
    std::string utf16 = "\xFF\xFE";
    for (char c : std::string("golf-words\r\n")) utf16 += {c, '\0'};
    const fs::path wide = dir.Write("in/wide.doc", utf16);
    std::vector<std::string> paths = {made[0].string()}, expectedFailures;
    for (size_t i = 0; i < bad.size(); ++i) {
        paths.push_back(dir.Write("in/" + bad[i].first, bad[i].second).string());
        expectedFailures.push_back(paths.back());
        paths.push_back(made[i + 1].string());
    }
    paths.push_back(text.string());
    paths.push_back(wide.string());
    if (fs::exists(Corpus)) paths.push_back((Corpus / "good/simple.doc").string());

    const auto failed = Merge(paths, dir.Path("result.doc"));
    std::vector<std::string> failedPaths;
    for (const auto& [path, message] : failed) {
        failedPaths.push_back(path);
        EXPECT_EQ(0u, message.rfind("InsertFile: ", 0)) << message;
    }
    EXPECT_EQ(expectedFailures, failedPaths);
    const std::string result = DocText(dir.Path("result.doc"), dir);
    std::vector<std::string> markers = {"alpha-words", "bravo-words", "charlie-words", "delta-words", "echo-words",
                                        "foxtrot-words", "съешь же ещё", "golf-words"};
    if (fs::exists(Corpus)) markers.push_back("simple file created with Word");
    ExpectInOrder(markers, result);
    EXPECT_LT(result.size(), 2000u) << "garbage went in as text";
}

namespace {

constexpr size_t MiB = 1024 * 1024;

std::string Paragraph(const std::string& text) {
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body><w:p><w:r><w:t>)" +
           text + "</w:t></w:r></w:p></w:body></w:document>";
}

// A source and the cause its failure names.
struct TRefused {
    std::string path, cause;
};

// Packages a few hundred kilobytes small that expand to hundreds of
// megabytes, in dir's "in".
std::vector<TRefused> MakeBombs(const TempDir& dir) {
    // Text of one run, a thousandfold smaller compressed; its sizes in
    // ZIP64 fields, as a package past 4 GiB has them.
    WriteDocxParts("text", Paragraph(std::string(100 * MiB, 'a')), dir);
    const fs::path text = dir.Path("in/text-bomb.docx");
    ZipFolder(dir.Path("text"), text, dir, "-fz");
    // Many parts, none of them large.
    WriteDocxParts("parts", Paragraph("parts"), dir);
    for (int i = 0; i < 80; ++i) dir.Write("parts/word/media/" + std::to_string(i) + ".bin", std::string(MiB, '\0'));
    const fs::path parts = dir.Path("in/parts-bomb.docx");
    ZipFolder(dir.Path("parts"), parts, dir);
    // One part larger than the engine can hold, in a package large enough
    // for it in proportion; streamed in, it ends in ZIP64 records.
    WriteDocxParts("huge", Paragraph("huge"), dir);
    dir.Write("huge/word/media/noise.bin", Garbage(9 * MiB, 5));
    const fs::path huge = dir.Path("in/huge-part.docx");
    ZipFolder(dir.Path("huge"), huge, dir);
    Run({"sh", "-c", "head -c " + std::to_string(520 * MiB) + " /dev/zero | zip -1 -q '" + huge.string() + "' -"}, dir);
    return {{text.string(), "whose parts expand to 100.0 MiB, past the 64.0 MiB it may"},
            {parts.string(), "whose parts expand to 80.0 MiB, past the 64.0 MiB it may"},
            {huge.string(), "whose part - expands to 520.0 MiB, past the 512.0 MiB any one part may"}};
}

// A sparse file in dir's "in" of size bytes that starts with head.
std::string SparseFile(const std::string& name, const std::string& head, off_t size, const TempDir& dir) {
    const fs::path path = dir.Write("in/" + name, head);
    fs::resize_file(path, static_cast<uintmax_t>(size));
    return path.string();
}

// Files of gigabytes, sparse, that cost nothing to make.
std::vector<TRefused> MakeHugeFiles(const TempDir& dir) {
    constexpr off_t GiB = off_t{1} << 30;
    return {{SparseFile("zeros.doc", "", GiB, dir), "is no document: it is neither a Word, RTF or ZIP file nor text"},
            {SparseFile("huge.rtf", "{\\rtf1 ", 8 * GiB, dir), "is larger than 2 GiB"},
            {SparseFile("huge.docx", "PK\x03\x04", 2 * GiB + 1, dir), "is larger than 2 GiB"}};
}

}  // namespace

// Packages that expand past what a document's would, files that are no
// document and files too large for one each fail their InsertFile alone,
// with the cause, before an engine reads them: one that did would take
// longer than its call's bound, or die of it and take the merge along.
TEST(EngineFaults, HugeInputsFailAloneBeforeAnEngineReadsThem) {
    const TCallBound bound(20s);
    TempDir dir;
    std::vector<TRefused> bombs = MakeBombs(dir);
    for (TRefused& huge : MakeHugeFiles(dir)) bombs.push_back(std::move(huge));
    std::vector<std::string> markers, paths;
    for (size_t i = 0; i <= bombs.size(); ++i) {
        markers.push_back("between-" + std::to_string(i));
        paths.push_back(MakeDocs({{markers.back() + ".doc", "<p>" + markers.back() + "</p>"}}, dir.Path("in"), dir)[0]);
        if (i < bombs.size()) paths.push_back(bombs[i].path);
    }
    const auto failed = Merge(paths, dir.Path("result.doc"));
    ASSERT_EQ(bombs.size(), failed.size());
    for (size_t i = 0; i < bombs.size(); ++i) {
        EXPECT_EQ(bombs[i].path, failed[i].first);
        EXPECT_NE(std::string::npos, failed[i].second.find(bombs[i].cause)) << failed[i].second;
    }
    ExpectInOrder(markers, DocText(dir.Path("result.doc"), dir));
}

// Each engine (those that prepare sources too) listens on a pipe named by
// 128 random bits, so that nobody can guess it to call into the engine, and
// keeps its profile private.
TEST(EngineFaults, PipeNameIsRandomAndProfilePrivate) {
    const TScopedEnv preparing("QUIREBIND_PREPARING_ENGINES", "1");
    const Variant first = StartWord(), second = StartWord();
    std::vector<TEngineTrace> engines = OwnEngines();
    ASSERT_EQ(2u, engines.size());
    const std::vector<TEngineTrace> preparers = PreparingEngines();
    ASSERT_EQ(2u, preparers.size());
    engines.insert(engines.end(), preparers.begin(), preparers.end());
    const std::regex named("quirebind-[0-9a-f]{32}");
    for (const TEngineTrace& engine : engines) {
        EXPECT_TRUE(std::regex_match(engine.pipe, named)) << engine.pipe;
        struct stat status {};
        ASSERT_EQ(0, stat(engine.profile.c_str(), &status)) << engine.profile;
        EXPECT_EQ(0700u, status.st_mode & 07777) << engine.profile;
    }
    std::set<std::string> pipes;
    for (const TEngineTrace& engine : engines) pipes.insert(engine.pipe);
    EXPECT_EQ(engines.size(), pipes.size()) << "two engines share a pipe name";
}

namespace {

// A small file system mounted for one test; a test without the right to
// mount skips.
class TMount {
public:
    TMount(const fs::path& at, unsigned long flags, const char* options) : at(at) {
        fs::create_directories(at);
        mounted = mount("tmpfs", at.c_str(), "tmpfs", flags, options) == 0;
        error = errno;
    }
    ~TMount() {
        if (mounted) umount2(at.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return mounted; }
    std::string Error() const { return std::strerror(error); }

private:
    fs::path at;
    bool mounted;
    int error;
};

struct TUnwritable {
    const char* title;
    unsigned long flags;
    const char* options;
};

class ResultFolder : public ::testing::TestWithParam<TUnwritable> {};

}  // namespace

INSTANTIATE_TEST_SUITE_P(EngineFaults, ResultFolder,
                         ::testing::Values(TUnwritable{"ReadOnly", MS_RDONLY, "size=64k"},
                                           TUnwritable{"Full", 0, "size=64k"}),
                         [](const auto& info) { return std::string(info.param.title); });

// A result that cannot be written, even by root, fails SaveAs and leaves no
// file that could pass for the result; the engine goes on answering.
TEST_P(ResultFolder, FailsTheSave) {
    TempDir dir;
    const TMount folder(dir.Path("out"), GetParam().flags, GetParam().options);
    if (!folder.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << folder.Error();
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "<p>paragraph " + std::to_string(i) + " of a result too big for the folder</p>";
    const auto docs = MakeDocs({{"big.doc", text}}, dir.Path("in"), dir);
    Variant word = StartWord();
    OleFunction(OlePropertyGet(word, "Documents"), "Add");
    InsertDocument(word, docs[0].string(), true);
    EXPECT_THROW(SaveAs(word, (dir.Path("out") / "result.doc").string()), EOleError);
    EXPECT_TRUE(fs::is_empty(dir.Path("out")));
    SaveAs(word, dir.Path("result.doc").string());
    ExpectInOrder({"paragraph 1999"}, DocText(dir.Path("result.doc"), dir));
}

// A result that another engine saved and holds open fails the save, and
// stays that engine's as it was: a failed save removes only what it wrote.
TEST(EngineFaultsTest, ASaveOverAResultHeldOpenElsewhereFailsAndLeavesIt) {
    TempDir dir;
    const auto docs =
        MakeDocs({{"first.doc", "<p>first-run</p>"}, {"second.doc", "<p>second-run</p>"}}, dir.Path("in"), dir);
    const fs::path result = dir.Path("result.doc");
    Variant holder = StartWord();
    OleFunction(OlePropertyGet(holder, "Documents"), "Add");
    InsertDocument(holder, docs[0].string(), true);
    SaveAs(holder, result.string());
    const std::string held = Read(result);

    Variant word = StartWord();
    OleFunction(OlePropertyGet(word, "Documents"), "Add");
    InsertDocument(word, docs[1].string(), true);
    EXPECT_THROW(SaveAs(word, result.string()), EOleError);
    EXPECT_EQ(Read(result), held) << "the held result is gone or changed";
    OleFunction(OlePropertyGet(word, "ActiveWindow"), "Close");
    OleFunction(OlePropertyGet(holder, "ActiveWindow"), "Close");
}
