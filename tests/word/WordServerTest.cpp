// The "Word.Application" server against the real engine, driven the way a
// merge run drives it. Inputs are made here by an soffice of the test's own
// (or read from the corpus of Word files); results are read back with
// catdoc and, converted to PDF by that same independent soffice, pdfinfo.
#include "Automation.h"
#include "Documents.h"
#include "Engines.h"
#include "ScopedEnv.h"
#include "TempDir.h"
#include "WindowList.h"
#include "XServer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path Corpus = QB_CORPUS;

// Gone, or a zombie waiting for its parent to reap it.
bool Ended(pid_t pid) {
    const std::string stat = Read("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    return stat.empty() || (close != std::string::npos && stat.compare(close + 2, 1, "Z") == 0);
}

// Ends an engine a test left running, whatever the test's outcome.
struct TKillGroup {
    pid_t leader;
    ~TKillGroup() {
        if (Exists(leader)) kill(-leader, SIGKILL);
    }
};

bool WriterWindowShown(TWindowSystem& windows) {
    for (HWND window : windows.TopLevelWindows()) {
        const auto record = windows.Describe(window);
        if (record && record->Visible && record->Title.find("LibreOffice Writer") != std::string::npos) return true;
    }
    return false;
}

Variant Zoom(const Variant& word) {
    return OlePropertyGet(OlePropertyGet(OlePropertyGet(OlePropertyGet(word, "ActiveWindow"), "ActivePane"), "View"),
                          "Zoom");
}

// One input of a merge: a corpus file, a document made from HTML or from
// flat ODF (a .docx where its name says so, else a .doc), or, with no
// marker, a file of the given bytes that no engine can read.
struct TSource {
    enum TKind { CorpusFile, FromHtml, FromFlatOdf, Bytes } kind;
    std::string name;     // file name; for the corpus, its path there
    std::string content;  // HTML body, office:text's content, or raw bytes
    std::string marker;   // text of it the result must hold
};

struct TMergeCase {
    const char* title;
    std::vector<TSource> sources;
};

void PrintTo(const TMergeCase& run, std::ostream* out) { *out << run.title; }

// The paths of the sources, made where needed.
std::vector<std::string> MakeSources(const std::vector<TSource>& sources, const TempDir& dir) {
    std::vector<std::string> paths;
    std::vector<fs::path> html, flat, flatDocx;
    const fs::path made = dir.Path("in");
    for (const TSource& s : sources) {
        const std::string stem = fs::path(s.name).stem().string();
        if (s.kind == TSource::CorpusFile) {
            paths.push_back((Corpus / s.name).string());
        } else if (s.kind == TSource::Bytes) {
            paths.push_back(dir.Write("in/" + s.name, s.content).string());
        } else if (s.kind == TSource::FromHtml) {
            html.push_back(dir.Write("html/" + stem + ".html", Html(s.content)));
            paths.push_back((made / s.name).string());
        } else {
            const std::string body = "<office:body><office:text>" + s.content + "</office:text></office:body>";
            (fs::path(s.name).extension() == ".docx" ? flatDocx : flat)
                .push_back(dir.Write("fodt/" + stem + ".fodt", FlatOdfOpening() + body + "</office:document>"));
            paths.push_back((made / s.name).string());
        }
    }
    if (!html.empty()) Convert(html, "doc:MS Word 97", made, dir);
    if (!flat.empty()) Convert(flat, "doc:MS Word 97", made, dir);
    if (!flatDocx.empty()) Convert(flatDocx, "docx:MS Word 2007 XML", made, dir);
    return paths;
}

// The sources made and merged as the merge run merges them, into
// result.doc in dir.
fs::path Merged(const std::vector<TSource>& sources, const TempDir& dir) {
    const fs::path result = dir.Path("result.doc");
    MergeDocuments(MakeSources(sources, dir), result.string());
    return result;
}

// doc as the test's own engine writes it in flat ODF.
std::string ReadBack(const fs::path& doc, const TempDir& dir) {
    Convert({doc}, "fodt", dir.Path("read"), dir);
    return Read(dir.Path("read") / (doc.stem().string() + ".fodt"));
}

bool UsesCorpus(const TMergeCase& c) {
    return std::any_of(c.sources.begin(), c.sources.end(), [](const TSource& s) { return s.kind == TSource::CorpusFile; });
}

class MergeRun : public ::testing::TestWithParam<TMergeCase> {};

const std::string Cyrillic = "<p>Кириллица: съешь же ещё этих мягких французских булок</p>";
const std::string Table =
    "<p>Second</p><table border=\"1\"><tr><td>cell-a1</td><td>cell-b1</td></tr>"
    "<tr><td>cell-a2</td><td>cell-b2</td></tr></table>";

}  // namespace

INSTANTIATE_TEST_SUITE_P(
    WordServer, MergeRun,
    ::testing::Values(
        TMergeCase{"MadeHere",
                   {{TSource::FromHtml, "Первый #1 %20 файл.doc", Cyrillic, "булок"},
                    {TSource::Bytes, "zero.doc", "", ""},
                    {TSource::FromHtml, "table.doc", Table, "cell-b2"},
                    {TSource::FromHtml, "last 'one'.doc", "<p>Closing words</p>", "Closing words"}}},
        TMergeCase{"WithWordFiles",
                   {{TSource::CorpusFile, "good/simple.doc", "", "simple file created with Word 97"},
                    {TSource::CorpusFile, "odd/truncated_SampleDoc.doc", "", ""},
                    {TSource::FromHtml, "кириллица.doc", Cyrillic, "булок"},
                    {TSource::CorpusFile, "good/simple-table.doc", "", "This text is below the table"}}},
        // A picture linked from a presentation (Word's LINK field), whose
        // link data is OLE storage of the source's own.
        TMergeCase{"WithALinkedObject",
                   {{TSource::CorpusFile, "good/simple.doc", "", "simple file created with Word 97"},
                    {TSource::CorpusFile, "more/tika_testDocumentLink.doc", "", "LINK PowerPoint.Slide.8"},
                    {TSource::CorpusFile, "good/simple-table.doc", "", "This text is below the table"}}}),
    [](const auto& info) { return std::string(info.param.title); });

// A whole run: unreadable documents fail their InsertFile alone, the others
// end up in order, each on its own page, in a result at a path full of
// characters a URL must escape; the engine is gone once the run's last
// reference is.
TEST_P(MergeRun, HoldsTheReadableDocumentsInOrderOnePageEach) {
    const TMergeCase& run = GetParam();
    if (UsesCorpus(run) && !fs::exists(Corpus)) GTEST_SKIP() << "the corpus of Word files is not at " << Corpus;
    TempDir dir;
    const std::vector<std::string> paths = MakeSources(run.sources, dir);
    const fs::path folder = dir.Path("out #%");
    fs::create_directory(folder);
    String dest = (folder / "Итог #1 %41 'q' \"d\" $x;y.doc").string();
    const String asked = dest;

    std::vector<std::string> failed;
    Variant word = StartWord();
    const std::vector<TEngineTrace> engines = OwnEngines();
    ASSERT_EQ(1u, engines.size());
    const std::vector<TEngineTrace> preparers = PreparingEngines();
    OlePropertySet(word, "Visible", false);
    Variant documents = OlePropertyGet(word, "Documents");
    OleFunction(documents, "Add");
    for (size_t i = 0; i < paths.size(); ++i) {
        try {
            InsertDocument(word, paths[i], i + 1 == paths.size());
        } catch (const EOleError& e) {
            EXPECT_EQ(0u, e.Message().rfind("InsertFile: ", 0)) << e.Message();
            failed.push_back(run.sources[i].name);
        }
    }
    OlePropertySet(Zoom(word), "PageFit", 2);
    EXPECT_EQ(Variant(2), OlePropertyGet(Zoom(word), "pagefit"));
    SaveAs(word, dest);
    EXPECT_EQ(asked, dest);
    OlePropertySet(word, "VISIBLE", false);
    OleFunction(OlePropertyGet(word, "ActiveWindow"), "Close");
    word.Clear();
    EXPECT_TRUE(Exists(engines[0].pid)) << "the run still holds Documents";
    documents.Clear();
    EXPECT_FALSE(Exists(engines[0].pid));
    for (const auto* group : {&engines, &preparers})
        for (const TEngineTrace& engine : *group) ExpectCleanedUp(engine);

    std::vector<std::string> unreadable;
    std::vector<std::string> markers;
    for (const TSource& s : run.sources) {
        if (s.marker.empty())
            unreadable.push_back(s.name);
        else
            markers.push_back(s.marker);
    }
    EXPECT_EQ(unreadable, failed);
    ASSERT_EQ(std::vector<fs::path>{asked}, std::vector<fs::path>(fs::directory_iterator(folder), {}));
    ExpectInOrder(markers, DocText(asked, dir));
    fs::copy_file(asked, dir.Path("result.doc"));
    EXPECT_EQ(static_cast<int>(markers.size()), PdfPages(dir.Path("result.doc"), dir));
}

namespace {

// A result saved under the user's umask: new, or over a file of the mode given.
struct TResultMode {
    const char* title;
    mode_t umask;
    std::optional<mode_t> existing;
    mode_t expected;
};

void PrintTo(const TResultMode& mode, std::ostream* out) { *out << mode.title; }

class ResultMode : public ::testing::TestWithParam<TResultMode> {};

}  // namespace

INSTANTIATE_TEST_SUITE_P(WordServer, ResultMode,
                         ::testing::Values(TResultMode{"New", 027, std::nullopt, 0640},
                                           TResultMode{"Replacing", 077, 0664, 0664}),
                         [](const ::testing::TestParamInfo<TResultMode>& info) { return info.param.title; });

// The engine makes its own files for the user alone; the result is the
// user's document, and gets the mode any program of the user's would give it.
TEST_P(ResultMode, IsTheUsersAsAnyOtherFile) {
    TempDir dir;
    const auto docs = MakeDocs({{"a.doc", "<p>mode-words</p>"}}, dir.Path("in"), dir);
    const fs::path result = dir.Path("result.doc");
    if (GetParam().existing) {
        dir.Write("result.doc");
        fs::permissions(result, static_cast<fs::perms>(*GetParam().existing));
    }
    const mode_t saved = umask(GetParam().umask);
    MergeDocuments({docs[0].string()}, result.string());
    umask(saved);
    struct stat status {};
    ASSERT_EQ(0, stat(result.c_str(), &status));
    EXPECT_EQ(GetParam().expected, status.st_mode & 07777) << std::oct << (status.st_mode & 07777);
}

// A page break makes its page whatever follows it: a document, which
// starts on it, nothing before the save, or another break.
TEST(WordServer, EveryBreakStartsAPage) {
    TempDir dir;
    const std::vector<std::string> paths = MakeSources(
        {{TSource::FromHtml, "one.doc", "<p>First words</p>", ""}, {TSource::FromHtml, "two.doc", Table, ""}}, dir);
    Variant word = StartWord();
    OlePropertySet(word, "Visible", false);
    OleFunction(OlePropertyGet(word, "Documents"), "Add");
    InsertDocument(word, paths[0], false);
    InsertBreak(word);
    InsertDocument(word, paths[1], false);
    InsertBreak(word);
    String dest = dir.Path("result.doc").string();
    SaveAndClose(word, dest);
    ExpectInOrder({"First words", "cell-b2"}, DocText(dest, dir));
    // one.doc, an empty page, two.doc, and the two breaks after it.
    EXPECT_EQ(5, PdfPages(dest, dir));
}

// A shape with a text box, in a .docx as Word writes text boxes, between
// other sources: its text is shown once, in the box, and the others' too.
// (catdoc reads no paragraph before a text box's section, so the result is
// read as it is shown.)
TEST(WordServer, TextBoxesGoInOnce) {
    TempDir dir;
    const std::string boxed =
        R"(<text:p>Beside the box<draw:custom-shape text:anchor-type="char" draw:name="Box" svg:width="8cm" svg:height="3cm" )"
        R"(svg:x="4cm" svg:y="3cm"><text:p>Inside the box</text:p><draw:enhanced-geometry svg:viewBox="0 0 21600 21600" )"
        R"(draw:type="rectangle" draw:enhanced-path="M 0 0 L 21600 0 21600 21600 0 21600 Z N"/></draw:custom-shape></text:p>)";
    const fs::path result = Merged({{TSource::FromHtml, "before.doc", "<p>Before the box</p>", ""},
                                    {TSource::FromFlatOdf, "boxed.docx", boxed, ""},
                                    {TSource::FromHtml, "after.doc", "<p>After the box</p>", ""}},
                                   dir);
    const fs::path pdf = Pdf(result, dir);
    std::string shown;
    for (int page = 1; page <= 3; ++page) shown += PdfText(pdf, page, dir);
    // One word each, as a narrower box would wrap its text.
    for (const char* word : {"Before", "Beside", "Inside", "After"})
        EXPECT_EQ(1u, Occurrences(shown, std::string(word))) << word << " is not shown once in:\n" << shown;
    EXPECT_EQ(3, PdfPages(result, dir));
}

// A formula, as Word writes one into a .docx (Office Math), after another
// source: it reaches the result as a formula. The engine reads formulas
// with its formula module only, which the program's packages install.
TEST(WordServer, FormulasGoIn) {
    TempDir dir;
    WriteDocxParts("docx",
                   R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
                   R"(xmlns:m="http://schemas.openxmlformats.org/officeDocument/2006/math"><w:body><w:p>)"
                   R"(<w:r><w:t xml:space="preserve">The formula </w:t></w:r><m:oMath><m:sSup><m:e><m:r><m:t>x</m:t></m:r></m:e>)"
                   R"(<m:sup><m:r><m:t>2</m:t></m:r></m:sup></m:sSup><m:r><m:t>+1</m:t></m:r></m:oMath>)"
                   R"(<w:r><w:t xml:space="preserve"> stands inline.</w:t></w:r></w:p></w:body></w:document>)",
                   dir);
    ZipFolder(dir.Path("docx"), dir.Path("formula.docx"), dir);
    const fs::path result = Merged({{TSource::FromHtml, "before.doc", "<p>Before the formula</p>", ""},
                                    {TSource::Bytes, "formula.docx", Read(dir.Path("formula.docx")), ""}},
                                   dir);
    const std::string back = ReadBack(result, dir);
    EXPECT_NE(back.find("<math "), std::string::npos) << "no formula in the result";
    EXPECT_NE(back.find("rSup"), std::string::npos) << "the formula lost its superscript";
    EXPECT_NE(DocText(result, dir).find("stands inline"), std::string::npos);
}

// A count of a source's pages after another source: it counts the pages
// the source had alone, not those of the whole result.
TEST(WordServer, PageCountsCountTheirOwnDocument) {
    TempDir dir;
    std::string lines;
    for (int line = 1; line <= 60; ++line) lines += "<text:p>Line " + std::to_string(line) + "</text:p>";
    const fs::path result = Merged(
        {{TSource::FromHtml, "before.doc", "<p>Before the count</p>", ""},
         {TSource::FromFlatOdf, "counted.doc",
          R"(<text:p>Pages here: <text:page-count style:num-format="1">1</text:page-count></text:p>)" + lines, ""}},
        dir);
    ASSERT_EQ(3, PdfPages(result, dir));
    EXPECT_NE(std::string::npos, PdfText(Pdf(result, dir), 2, dir).find("Pages here: 2"));
}

// Two sources with tables captioned "Table 1" and "Table 2": the second's
// number from 1 again, as they did alone.
TEST(WordServer, CaptionsNumberFromOneInEachDocument) {
    TempDir dir;
    const auto captioned = [](const std::string& whose) {
        std::string text = R"(<text:sequence-decls><text:sequence-decl text:display-outline-level="0" text:name="Table"/></text:sequence-decls>)";
        for (int n = 1; n <= 2; ++n)
            text += R"(<text:p>Table <text:sequence text:name="Table" text:formula="Table+1" style:num-format="1">)" +
                    std::to_string(n) + "</text:sequence>: " + whose + "</text:p>";
        return text;
    };
    const fs::path pdf = Pdf(Merged({{TSource::FromFlatOdf, "first.doc", captioned("first"), ""},
                                     {TSource::FromFlatOdf, "second.docx", captioned("second"), ""}},
                                    dir),
                             dir);
    ExpectInOrder({"Table 1: first", "Table 2: first"}, PdfText(pdf, 1, dir));
    ExpectInOrder({"Table 1: second", "Table 2: second"}, PdfText(pdf, 2, dir));
}

// Two sources with a bookmark of the same name and a cross-reference to
// its text: each refers to its own.
TEST(WordServer, CrossReferencesFindTheirOwnBookmarks) {
    TempDir dir;
    const auto referring = [](const std::string& word) {
        return R"(<text:p>Named: <text:bookmark-start text:name="Target"/>)" + word +
               R"(<text:bookmark-end text:name="Target"/></text:p><text:p>Refers to <text:bookmark-ref )"
               R"(text:reference-format="text" text:ref-name="Target">)" + word + "</text:bookmark-ref> here.</text:p>";
    };
    const fs::path pdf = Pdf(Merged({{TSource::FromFlatOdf, "first.doc", referring("alpha"), ""},
                                     {TSource::FromFlatOdf, "second.docx", referring("beta"), ""}},
                                    dir),
                             dir);
    EXPECT_NE(std::string::npos, PdfText(pdf, 1, dir).find("Refers to alpha here."));
    const std::string second = PdfText(pdf, 2, dir);
    EXPECT_NE(std::string::npos, second.find("Refers to beta here.")) << second;
}

// A Word file's merge field, after another source: the result holds it as
// a field of that column, as the source did, not as the text it showed.
TEST(WordServer, MergeFieldsStayFields) {
    TempDir dir;
    const fs::path result = Merged(
        {{TSource::FromHtml, "before.doc", "<p>Before the letter</p>", ""},
         {TSource::FromFlatOdf, "letter.docx",
          R"(<text:p>Dear <text:database-display text:database-name="Contacts" text:table-name="" text:table-type="table" )"
          R"(text:column-name="Name">&lt;Name&gt;</text:database-display>, welcome</text:p>)",
          ""}},
        dir);
    const std::string read = ReadBack(result, dir);
    EXPECT_NE(std::string::npos, read.find(R"(text:column-name="Name">&lt;Name&gt;</text:database-display>)")) << read;
}

// A hidden document takes the documents that follow one another in one
// go, but one with tracked changes, which the engine ties to the document
// it reads them in, goes in alone: in its place, each on its own page.
TEST(WordServer, ADocumentThatGoesInAloneKeepsItsPlace) {
    TempDir dir;
    const std::string revised =
        R"(<text:tracked-changes><text:changed-region text:id="ct1"><text:insertion><office:change-info>)"
        R"(<dc:creator>A</dc:creator><dc:date>2020-01-01T00:00:00</dc:date></office:change-info></text:insertion>)"
        R"(</text:changed-region></text:tracked-changes>)"
        R"(<text:p>Revised <text:change-start text:change-id="ct1"/>inserted words<text:change-end text:change-id="ct1"/></text:p>)";
    const std::vector<std::string> paths =
        MakeSources({{TSource::FromHtml, "one.doc", "<p>First words</p>", ""},
                     {TSource::FromHtml, "two.doc", "<p>Second words</p>", ""},
                     {TSource::FromFlatOdf, "revised.doc", revised, ""},
                     {TSource::FromHtml, "four.doc", "<p>Fourth words</p>", ""}},
                    dir);
    Variant word = StartWord();
    OlePropertySet(word, "Visible", false);
    OleFunction(OlePropertyGet(word, "Documents"), "Add");
    for (size_t i = 0; i < paths.size(); ++i) InsertDocument(word, paths[i], i + 1 == paths.size());
    String dest = dir.Path("result.doc").string();
    SaveAndClose(word, dest);
    ExpectInOrder({"First words", "Second words", "inserted words", "Fourth words"}, DocText(dest, dir));
    EXPECT_EQ(4, PdfPages(dest, dir));
}

// Shown halfway, the document comes up in a window of its own, which it
// had none of while hidden, shows the break asked for while it was hidden,
// and goes on after what went in.
TEST(WordServer, ShowingTheDocumentHalfwayGoesOnWhereItWas) {
    const TXServer server;
    const TScopedEnv display("DISPLAY", server.Display());
    const auto windows = CreateX11WindowSystem();
    TempDir dir;
    const std::vector<std::string> paths = MakeSources(
        {{TSource::FromHtml, "one.doc", "<p>First words</p>", ""}, {TSource::FromHtml, "two.doc", "<p>Second words</p>", ""}},
        dir);
    Variant word = StartWord();
    const std::vector<TEngineTrace> engines = OwnEngines();
    ASSERT_EQ(1u, engines.size());
    const TKillGroup cleanup{engines[0].pid};
    OlePropertySet(word, "Visible", false);
    OleFunction(OlePropertyGet(word, "Documents"), "Add");
    InsertFile(word, paths[0]);
    InsertBreak(word);
    EXPECT_FALSE(WriterWindowShown(*windows));
    OlePropertySet(word, "Visible", true);
    EXPECT_TRUE(Eventually([&] { return WriterWindowShown(*windows); }));
    InsertFile(word, paths[1]);
    String dest = dir.Path("result.doc").string();
    SaveAndClose(word, dest);
    ExpectInOrder({"First words", "Second words"}, DocText(dest, dir));
    EXPECT_EQ(2, PdfPages(dest, dir));
}

namespace {

using TKind = TInvokeKind;

struct TBadCall {
    const char* object;
    const char* member;
    TKind kind;
    std::vector<TArgument> args;
    const char* message;
};

// SaveAs's own arguments, then more.
std::vector<TArgument> TooMany(size_t count) {
    std::vector<TArgument> args = {{"", Variant("x.doc")}, {"", Variant(0)}};
    args.resize(count, {"", Variant()});
    return args;
}

const std::vector<TBadCall> BadCalls = {
    {"Application", "Quit", TKind::Method, {}, "Unknown name: Quit"},
    {"Application", "Visible", TKind::PropertyPut, {{"", Variant(1)}}, "Visible: type mismatch"},
    {"Application", "Documents", TKind::PropertyPut, {{"", Variant(true)}}, "Documents: the property can only be read"},
    {"Application", "Selection", TKind::MethodOrPropertyGet, {{"", Variant(1)}}, "Selection: the property takes no"},
    {"Documents", "Add", TKind::Method, {{"", Variant("Normal.dot")}}, "Add: invalid number of parameters"},
    {"Documents", "Open", TKind::Method, {}, "Unknown name: Open"},
    {"Selection", "EndKey", TKind::Method, {{"Unit", Variant(5)}}, "EndKey: only Unit 6"},
    {"Selection", "EndKey", TKind::Method, {{"Units", Variant(6)}}, "EndKey: unknown argument name Units"},
    {"Selection", "EndKey", TKind::Method, {}, "EndKey: argument Unit is not optional"},
    {"Selection", "InsertFile", TKind::Method, {{"", Variant(3)}}, "InsertFile: type mismatch in argument FileName"},
    {"Selection", "InsertFile", TKind::Method, {{"Link", Variant(true)}}, "InsertFile: argument FileName is not optional"},
    {"Selection", "InsertFile", TKind::Method, {{"FileName", Variant("a")}, {"", Variant(true)}}, "positional argument follows"},
    {"Selection", "InsertFile", TKind::Method, {{"", Variant("a")}, {"filename", Variant("b")}}, "FileName is given twice"},
    {"Selection", "InsertFile", TKind::Method, {{"", Variant("/nonexistent-qb/a.doc")}}, "No such file or directory"},
    {"Selection", "InsertBreak", TKind::Method, {{"Type", Variant(7)}}, "InsertBreak: only Type 2"},
    {"Selection", "InsertBreak", TKind::PropertyGet, {}, "InsertBreak: a method, not a property"},
    {"Window", "ActivePane", TKind::PropertyPut, {{"", Variant(1)}}, "ActivePane: the property can only be read"},
    {"Window", "Close", TKind::Method, {{"", Variant(true)}}, "Close: invalid number of parameters"},
    {"Window", "Zoom", TKind::MethodOrPropertyGet, {}, "Unknown name: Zoom"},
    {"Zoom", "PageFit", TKind::PropertyPut, {{"", Variant(9)}}, "PageFit: no such page fit"},
    {"Zoom", "PageFit", TKind::PropertyPut, {{"", Variant(true)}}, "PageFit: type mismatch"},
    {"Document", "SaveAs", TKind::Method, {{"", Variant("x.doc")}, {"", Variant(17)}}, "SaveAs: only FileFormat 0"},
    {"Document", "SaveAs", TKind::Method, {{"", Variant("x.doc")}, {"Password", Variant("secret")}}, "password"},
    {"Document", "SaveAs", TKind::Method, TooMany(12), "SaveAs: invalid number of parameters"},
};

}  // namespace

// Wrong calls are errors of the call that name the member, and the engine
// goes on answering: saving below a plain file fails, saving elsewhere then
// works, and a closed document has nothing left to act on.
TEST(WordServer, RefusesWrongCallsAndGoesOn) {
    TempDir dir;
    Variant word = StartWord();
    OleFunction(OlePropertyGet(word, "Documents"), "Add");
    const std::map<std::string, Variant> objects = {
        {"Application", word},
        {"Documents", OlePropertyGet(word, "Documents")},
        {"Selection", OlePropertyGet(word, "Selection")},
        {"Window", OlePropertyGet(word, "ActiveWindow")},
        {"Zoom", Zoom(word)},
        {"Document", OlePropertyGet(word, "ActiveDocument")},
    };
    for (const TBadCall& call : BadCalls) {
        std::vector<TArgument> args = call.args;
        try {
            objects.at(call.object).AsObject()->Invoke(call.member, call.kind, args);
            ADD_FAILURE() << call.object << "." << call.member << " was accepted";
        } catch (const EOleError& e) {
            EXPECT_NE(std::string::npos, e.Message().find(call.message)) << call.member << ": " << e.Message();
        }
    }

    String below = (dir.Write("plain file") / "out.doc").string();
    try {
        SaveAs(word, below);
        ADD_FAILURE() << "saved below a plain file";
    } catch (const EOleError& e) {
        EXPECT_EQ(0u, e.Message().rfind("SaveAs: ", 0)) << e.Message();
    }
    String good = dir.Path("good.doc").string();
    SaveAs(word, good);
    EXPECT_EQ(0u, Read(good).rfind("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 0)) << "not a Word 97 (OLE) file";

    OleFunction(objects.at("Window"), "Close");
    EXPECT_THROW(OlePropertyGet(word, "ActiveDocument"), EOleError);
    EXPECT_THROW(OlePropertySet(objects.at("Zoom"), "PageFit", 2), EOleError);
}

// The engine going away under the run is no crash: another takes over for
// the next call, and dropping the references cleans up after both.
TEST(WordServer, ADeadEngineIsReplacedForTheNextCall) {
    Variant word = StartWord();
    const std::vector<TEngineTrace> engines = OwnEngines();
    ASSERT_EQ(1u, engines.size());
    OleFunction(OlePropertyGet(word, "Documents"), "Add");
    Variant selection = OlePropertyGet(word, "Selection");
    kill(-engines[0].pid, SIGKILL);
    ASSERT_TRUE(Eventually([&] { return !ProcessesUsing(engines[0].profile); }));
    EXPECT_NO_THROW(OleFunction(selection, "EndKey", {NamedParm("Unit", 6)}));
    const std::vector<TEngineTrace> now = OwnEngines();
    ASSERT_EQ(1u, now.size());
    EXPECT_NE(now[0].pid, engines[0].pid);
    word.Clear();
    selection.Clear();
    EXPECT_FALSE(Exists(engines[0].pid));
    EXPECT_FALSE(fs::exists(engines[0].profile));
    ExpectCleanedUp(now[0]);
}

// An engine that ends before it accepts a connection fails the creation at
// once, and nothing of it is left in the temporary folder.
TEST(WordServer, EngineEndingAtStartFailsTheCreation) {
    TempDir dir;
    const fs::path fake = dir.Write("bin/soffice", "#!/bin/sh\nexit 3\n");
    fs::permissions(fake, fs::perms::owner_all);
    fs::create_directory(dir.Path("tmp"));
    const char* searched = std::getenv("PATH");
    const TScopedEnv path("PATH", dir.Path("bin").string() + ":" + (searched ? searched : ""));
    const TScopedEnv tmp("TMPDIR", dir.Path("tmp").string());
    try {
        StartWord();
        ADD_FAILURE() << "created with an engine that exits";
    } catch (const EOleError& e) {
        EXPECT_EQ(0u, e.Message().rfind("Word.Application: ", 0)) << e.Message();
        EXPECT_NE(std::string::npos, e.Message().find("ended")) << e.Message();
    }
    EXPECT_TRUE(fs::is_empty(dir.Path("tmp")));
}

class WithDisplay : public ::testing::TestWithParam<bool> {};

INSTANTIATE_TEST_SUITE_P(WordServer, WithDisplay, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ClosedDocumentEndsTheEngine" : "OpenDocumentIsLeftToTheUser"; });

// Shown but given no document, the engine has nothing to leave the user
// (the hidden one it makes ahead for the first Add included) and ends with
// the last reference.
TEST(WordServer, AShownEngineWithoutDocumentsEnds) {
    const TXServer server;
    const TScopedEnv display("DISPLAY", server.Display());
    Variant word = StartWord();
    const std::vector<TEngineTrace> engines = OwnEngines();
    ASSERT_EQ(1u, engines.size());
    const TKillGroup cleanup{engines[0].pid};
    OlePropertySet(word, "Visible", true);
    // As long as a run waits after starting Word: the document made ahead is there.
    std::this_thread::sleep_for(2s);
    word.Clear();
    EXPECT_TRUE(Eventually([&] { return Ended(engines[0].pid); }));
    EXPECT_TRUE(Eventually([&] { return !fs::exists(engines[0].profile); }));
}

// On a display, Visible shows and hides the document's window. A document
// the run leaves open and visible keeps its engine running for the user;
// when the user ends it, its profile goes too.
TEST_P(WithDisplay, VisibleDocuments) {
    const bool closes = GetParam();
    const TXServer server;
    const TScopedEnv display("DISPLAY", server.Display());
    const auto windows = CreateX11WindowSystem();
    Variant word = StartWord();
    const std::vector<TEngineTrace> engines = OwnEngines();
    ASSERT_EQ(1u, engines.size());
    const TKillGroup cleanup{engines[0].pid};
    // Only the engine that may show a document is on the display: the
    // preparing ones work many times slower there.
    EXPECT_EQ(std::string::npos, CommandLine(engines[0].pid).find("--headless"));
    for (const TEngineTrace& preparer : PreparingEngines())
        EXPECT_NE(std::string::npos, CommandLine(preparer.pid).find("--headless")) << preparer.profile;
    OlePropertySet(word, "Visible", true);
    OleFunction(OlePropertyGet(word, "Documents"), "Add");
    EXPECT_TRUE(Eventually([&] { return WriterWindowShown(*windows); }));
    OlePropertySet(word, "Visible", false);
    EXPECT_TRUE(Eventually([&] { return !WriterWindowShown(*windows); }));
    OlePropertySet(word, "Visible", true);
    EXPECT_TRUE(Eventually([&] { return WriterWindowShown(*windows); }));
    EXPECT_EQ(Variant(true), OlePropertyGet(word, "Visible"));
    if (closes) OleFunction(OlePropertyGet(word, "ActiveWindow"), "Close");
    word.Clear();

    EXPECT_EQ(!closes, Exists(engines[0].pid));
    EXPECT_EQ(!closes, fs::exists(engines[0].profile));
    EXPECT_EQ(!closes, WriterWindowShown(*windows));
    if (closes) return;
    kill(-engines[0].pid, SIGTERM);  // the user quits
    EXPECT_TRUE(Eventually([&] { return Ended(engines[0].pid); }));
    EXPECT_TRUE(Eventually([&] { return !fs::exists(engines[0].profile); })) << "the profile outlives the engine";
    Variant next = StartWord();
    EXPECT_FALSE(Exists(engines[0].pid));
}
