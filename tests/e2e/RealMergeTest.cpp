// The merge run with the real engine, on the virtual clock, when the folder
// changes between the check and the merge or the engine cannot be loaded:
// only the documents affected fail, and the program stays usable.
#include "Automation.h"
#include "Documents.h"
#include "FormFixture.h"
#include "ModuleServer.h"

#include <QLocale>
#include <QPushButton>

#include <map>
#include <random>
#include <set>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<String>;

// Each test starts with three readable documents already listed and the result set in another
// folder, so it is not among the sources. A test then changes files, settings or the registered
// module, calls Merge() and compares the log and the saved document.
class RealMergeTest : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        RegisterAutomationServer("Word.Application", ModuleServer(QB_WORD_MODULE, "Word.Application"));
        MakeDocs({{"a.doc", "<p>alpha words</p>"}, {"b.doc", "<p>bravo words</p>"}, {"c.doc", "<p>charlie words</p>"}},
                 docs.Path(), scratch);
        Form1->Edit1->SetText(docs.Folder());
        Form1->Edit2->SetText(result);
        Form1->CheckBox3->SetChecked(false);
        // The form checks the folder on the virtual clock, so the list of documents fills only
        // when time is advanced. The tests start from the three names found here.
        clock->Advance(2000);
        clock->Advance(2000);
    }
    void TearDown() override {
        // The registration outlives the form, so it is taken back here, before the base fixture
        // ends.
        RegisterAutomationServer("Word.Application", nullptr);
        FormFixture::TearDown();
    }
    // Clearing the memo first leaves only this run's lines in the log. click() calls the button's
    // handler directly, so the log is read after the handler has returned.
    Lines Merge() {
        Form1->Memo1->Clear();
        static_cast<QPushButton*>(QtWidget(*Form1->Button3))->click();
        return Log();
    }
    // The log of a run in which only the named documents failed, each for
    // the cause given.
    Lines Expected(const std::map<String, String>& failing) const {
        // Gives the lines as Untimed() leaves them, without the building line. A failing document
        // keeps its insertion line and adds two more: with b.doc alone failing there are 3 + 2 + 3
        // = 8 lines, with an empty map 6.
        Lines lines;
        for (const char* name : {"a.doc", "b.doc", "c.doc"}) {
            lines.push_back("Вставляется " + docs.Folder() + name);
            if (const auto cause = failing.find(name); cause != failing.end()) {
                lines.push_back("Ошибка вставки " + docs.Folder() + name + " !!!");
                lines.push_back(cause->second);
            }
        }
        lines.push_back("Записан " + result);
        lines.push_back("Закрытие Word");
        lines.push_back("Word закрыт");
        return lines;
    }
    // Log lines without their times and causes without the engine's own
    // words, the building line dropped.
    static Lines Untimed(Lines log) {
        // The first line is taken to be the building line and is dropped unread, so the log must
        // not be empty.
        log.erase(log.begin());
        // The time is cut at the last space, so spaces inside a result's path survive. A cause is
        // cut at its first " (", and one without it, such as Gone, stays whole because find() then
        // gives npos.
        for (String& line : log)
            if (line.rfind("Записан ", 0) == 0 || line.rfind("Закрытие", 0) == 0 || line.rfind("Word закрыт", 0) == 0)
                line = line.substr(0, line.rfind(' '));
            else if (line.rfind("Причина: ", 0) == 0)
                line = line.substr(0, line.find(" ("));
        return log;
    }

    // Has no full stop, unlike Gone, because Untimed() cuts the line where the engine's words in
    // brackets begin.
    static constexpr const char* Unreadable =
        "Причина: LibreOffice Writer не может прочитать этот файл: он повреждён или не является документом Word";
    static constexpr const char* Gone = "Причина: файла больше нет в папке: его удалили или переименовали.";

    // Hidden files are listed too, so a lock or temporary file left in the folder makes the
    // comparison fail. A set makes the directory's own order irrelevant.
    static std::set<String> Entries(const TempDir& dir) {
        std::set<String> names;
        for (const auto& entry : fs::directory_iterator(dir.Path())) names.insert(entry.path().filename());
        return names;
    }

    TempDir docs, out, scratch;
    // Built from out, so it must stay declared after it: members are initialised in order of
    // declaration.
    const String result = out.Folder() + "all.doc";
};

}  // namespace

TEST_F(RealMergeTest, DocumentsChangedAfterTheCheckFailAloneAndTheRestIsMerged) {
    ASSERT_EQ(DocList->Count(), 3);
    struct Case {
        const char* what;
        void (*change)(const fs::path& b);
        const char* cause;
    } cases[] = {
        {"cut short after its header", [](const fs::path& b) {
             // Leaves 508 bytes: the 8 of the signature and 500 zeros.
             std::ofstream(b, std::ios::binary) << std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) << std::string(500, '\0');
         }, Unreadable},
        {"the Word signature and then random bytes", [](const fs::path& b) {
             // The fixed seed gives the same bytes on every run, so a failure can be repeated.
             std::mt19937 random(1);
             std::string bytes(16 * 1024, '\0');
             for (char& byte : bytes) byte = static_cast<char>(random());
             std::ofstream(b, std::ios::binary) << std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) << bytes;
         }, Unreadable},
        {"replaced by a FIFO", [](const fs::path& b) {
             // mkfifo() fails on an existing path, so the document goes first. A plain open for
             // reading would wait for a writer that never comes, so this case also shows that the
             // merge does not hang.
             fs::remove(b);
             mkfifo(b.c_str(), 0600);
         }, Unreadable},
        {"deleted", [](const fs::path& b) { fs::remove(b); }, Gone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts back a good b.doc, which the previous round removed.
        MakeDocs({{"b.doc", "<p>bravo words</p>"}}, docs.Path(), scratch);
        // The clock is not advanced between the change and the merge, so the merge still works
        // from the list that names b.doc.
        c.change(docs.Path("b.doc"));
        const Lines log = Merge();
        EXPECT_EQ(Untimed(log), Expected({{"b.doc", c.cause}}));
        const String text = DocText(result, scratch);
        ExpectInOrder({"alpha words", "charlie words"}, text);
        EXPECT_EQ(text.find("bravo"), String::npos);
        // Clears away whatever the case left under this name, the FIFO included, before the next
        // round writes there. After the "deleted" case there is nothing to remove, which is no
        // error for fs::remove().
        fs::remove(docs.Path("b.doc"));
    }
}

TEST_F(RealMergeTest, ASourceFolderGoneAfterTheCheckFailsEveryInsertionButStillSaves) {
    fs::remove_all(docs.Path());
    // The result is still written though no insertion succeeded; a failed document does not end
    // the run.
    EXPECT_EQ(Untimed(Merge()), Expected({{"a.doc", Gone}, {"b.doc", Gone}, {"c.doc", Gone}}));
    EXPECT_TRUE(fs::exists(result));
    EXPECT_TRUE(Form1->Button3->Enabled());
    Form1->Edit2->SetText(out.Folder() + "next.doc");
    clock->Advance(2000);
    // The whole log is compared, so the new check must have replaced the merge's lines with its
    // single message.
    EXPECT_EQ(Log(), Lines{"Не задана исходная папка."});
}

TEST_F(RealMergeTest, AnEngineThatCannotBeLoadedLogsAnErrorKeepsTheOldResultAndTheNextMergeWorks) {
    MakeDocs({{"all.doc", "<p>earlier result</p>"}}, out.Path(), scratch);
    const String earlier = Read(result);
    // The folder "missing" is never made, so loading fails, and the path is distinctive enough to
    // look for in the logged cause.
    RegisterAutomationServer("Word.Application", ModuleServer(out.Folder() + "missing/quirebind-word.so", "Word.Application"));
    const Lines failed = Merge();
    // The building line, the error and its cause: the run stops before any insertion is logged.
    ASSERT_EQ(failed.size(), 3u);
    EXPECT_EQ(failed[1], "Ошибка !");
    EXPECT_EQ(failed[2].rfind("Причина: ", 0), 0u) << failed[2];
    EXPECT_NE(failed[2].find("missing/quirebind-word.so"), String::npos) << "the module that cannot be loaded";
    EXPECT_TRUE(fs::exists(result) && Read(result) == earlier) << "the earlier result is back as it was";
    // Neither a set-aside copy of the earlier result nor a partly written file may remain.
    EXPECT_EQ(Entries(out), std::set<String>{"all.doc"});
    RegisterAutomationServer("Word.Application", ModuleServer(QB_WORD_MODULE, "Word.Application"));
    // The same form is used again without a new check, so the failed run must have left its list
    // and button usable.
    EXPECT_EQ(Untimed(Merge()), Expected({}));
    const String text = DocText(result, scratch);
    ExpectInOrder({"alpha words", "bravo words", "charlie words"}, text);
    EXPECT_EQ(text.find("earlier result"), String::npos);
    EXPECT_EQ(Entries(out), std::set<String>{"all.doc"});
}

// The result named without its folder goes into the source folder, where
// the earlier one sorts last and is skipped.
TEST_F(RealMergeTest, AnOldResultSkippedAtTheEndLeavesNoBlankPage) {
    MakeDocs({{"zz.doc", "<p>earlier result</p>"}}, docs.Path(), scratch);
    Form1->Edit2->SetText("zz.doc");
    clock->Advance(2000);
    // The check still counts the earlier result; it is the merge that leaves it out.
    ASSERT_EQ(DocList->Count(), 4);
    Merge();
    const fs::path merged = docs.Path("zz.doc");
    const String text = DocText(merged, scratch);
    ExpectInOrder({"alpha words", "bravo words", "charlie words"}, text);
    EXPECT_EQ(text.find("earlier result"), String::npos);
    // A page break put in for the skipped fourth document would make this 4.
    EXPECT_EQ(PdfPages(merged, scratch), 3);
    EXPECT_EQ(Entries(docs), (std::set<String>{"a.doc", "b.doc", "c.doc", "zz.doc"}));
}

// A name in Windows-1251 bytes, as archives made on Windows unpack: listed,
// merged from the file's own bytes, logged with U+FFFD for each byte that
// is not UTF-8.
TEST_F(RealMergeTest, ANameThatIsNotUtf8IsMergedAndLoggedWithReplacementCharacters) {
    const String name = "\xCE\xF2\xF7\xE5\xF2.doc";  // "Отчет.doc"
    MakeDocs({{"d.doc", "<p>delta words</p>"}}, docs.Path(), scratch);
    fs::rename(docs.Path("d.doc"), docs.Path(name));
    Form1->Edit2->SetText(out.Folder() + "next.doc");
    clock->Advance(2000);
    ASSERT_EQ(DocList->Count(), 4);
    // The list keeps the raw bytes, since the replaced form would name no file on disk. Only the
    // log shows the replacements.
    EXPECT_EQ((*DocList)[3], docs.Folder() + name);
    // None of the five bytes forms a valid UTF-8 sequence with its neighbour, so each gives one
    // U+FFFD.
    const String shown = docs.Folder() + "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD.doc";
    EXPECT_EQ(Form1->Memo1->Line(0), "В папке " + docs.Folder() + " найдено 4 файлов MS Word");
    const Lines log = Merge();
    // One building line, four insertions and three closing lines. That puts the fourth insertion
    // at index 4 and the saved line at 5, and leaves no room for an error.
    ASSERT_EQ(log.size(), 8u) << testing::PrintToString(log);
    EXPECT_EQ(log[4], "Вставляется " + shown);
    EXPECT_EQ(log[5].rfind("Записан ", 0), 0u) << log[5];
    ExpectInOrder({"alpha words", "bravo words", "charlie words", "delta words"},
                  DocText(out.Folder() + "next.doc", scratch));
}

// An office program that has a source open keeps a mark beside it, which
// names whoever opened it: LibreOffice's lock file, Word's owner file.
TEST_F(RealMergeTest, MarksOfDocumentsOpenElsewhereAreNeitherCountedNorMerged) {
    docs.Write(".~lock.b.doc#", "Ivan Markov,markov-host,/home/markov/.config/libreoffice/4;");
    // This mark ends in .doc like a real source, so the extension alone cannot rule it out.
    docs.Write("~$c.doc", "Ivan Markov");
    Form1->Edit2->SetText(out.Folder() + "marks.doc");
    clock->Advance(2000);
    EXPECT_EQ(Form1->Memo1->Line(0), "В папке " + docs.Folder() + " найдено 3 файлов MS Word");
    const Lines log = Merge();
    EXPECT_EQ(log.back().rfind("Word закрыт", 0), 0u) << testing::PrintToString(log);
    const String text = DocText(out.Path("marks.doc"), scratch);
    ExpectInOrder({"alpha words", "bravo words", "charlie words"}, text);
    EXPECT_EQ(text.find("Markov"), String::npos) << text;
}

// The scan lists .docx and .docm beside .doc, as a search over short names
// does on Windows; the engine reads each as what it is.
TEST_F(RealMergeTest, DocDocxAndDocmSourcesAreMergedInOrderEachOnItsOwnPage) {
    fs::remove(docs.Path("b.doc"));
    fs::remove(docs.Path("c.doc"));
    Convert({scratch.Write("html/b.html", Html("<p>bravo words</p>"))}, "docx:MS Word 2007 XML", docs.Path(), scratch);
    Convert({scratch.Write("html/c.html", Html("<p>charlie words</p>"))}, "docm:MS Word 2007 XML VBA", docs.Path(),
            scratch);
    Form1->Edit2->SetText(out.Folder() + "mixed.doc");
    clock->Advance(2000);
    ASSERT_EQ(DocList->Count(), 3);
    EXPECT_EQ((*DocList)[1], docs.Folder() + "b.docx");
    EXPECT_EQ((*DocList)[2], docs.Folder() + "c.docm");
    const Lines log = Merge();
    // A failed insertion does not stop the run or the save, so the log is searched for errors of
    // its own.
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const String& line) { return line.find("Ошибка") != String::npos; }),
              0)
        << testing::PrintToString(log);
    const fs::path merged = out.Path("mixed.doc");
    ExpectInOrder({"alpha words", "bravo words", "charlie words"}, DocText(merged, scratch));
    EXPECT_EQ(PdfPages(merged, scratch), 3);
}
