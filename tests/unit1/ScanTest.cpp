// The folder scan behind the readiness check, on real folders.
#include "FatImage.h"
#include "FormFixture.h"
#include "TempDir.h"

#include <QLocale>

#include <fstream>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class ScanTest : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        clock->Advance(2000);
    }
    void TearDown() override {
        QLocale::setDefault(QLocale::system());
        FormFixture::TearDown();
    }
    // The names the check lists for the folder, in list order.
    std::vector<String> Scan(const String& result = "") {
        Form1->Edit1->SetText(docs.Folder());
        Form1->Edit2->SetText(result.empty() ? out.Folder() + "all.doc" : result);
        clock->Advance(2000);
        std::vector<String> names;
        for (int i = 0; i < DocList->Count(); ++i) {
            const String& path = (*DocList)[i];
            EXPECT_EQ(path.rfind(docs.Folder(), 0), 0u) << path;
            names.push_back(path.substr(docs.Folder().size()));
        }
        return names;
    }

    TempDir docs, out;
};

using Names = std::vector<String>;

}  // namespace

TEST_F(ScanTest, DigitsSortAsCharactersAndCaseIsIgnored) {
    for (const char* name : {"2.doc", "10.doc", "1.doc", "B.doc", "a.doc", "C.DOC"}) docs.Write(name);
    EXPECT_EQ(Scan(), (Names{"1.doc", "10.doc", "2.doc", "a.doc", "B.doc", "C.DOC"}));
}

// As "*.doc" finds them on Windows, where short names cut extensions to
// three characters: every extension that begins with "doc".
TEST_F(ScanTest, NamesWhoseExtensionBeginsWithDocAreListedHiddenOnesIncluded) {
    for (const char* name : {"a.doc", "b.DOCX", "c.docm", ".hidden.doc", "Отчёт.Docx", "d.doc.bak", "e.odt", "docs",
                             "e.txt", "doc", "f.do", "g.odoc"})
        docs.Write(name);
    std::filesystem::create_directory(docs.Path("sub.doc"));
    docs.Write("sub.doc/inner.doc");
    std::filesystem::create_symlink(docs.Path("a.doc"), docs.Path("link.docx"));
    std::filesystem::create_symlink(docs.Path("gone"), docs.Path("dangling.doc"));
    std::filesystem::create_directory_symlink(docs.Path("sub.doc"), docs.Path("dirlink.doc"));
    EXPECT_EQ(Scan(), (Names{".hidden.doc", "a.doc", "b.DOCX", "c.docm", "link.docx", "Отчёт.Docx"}));
    EXPECT_EQ(Form1->Memo1->Line(0), "В папке " + docs.Folder() + " найдено 6 файлов MS Word");
}

// What office programs keep beside a document open in them: the name and
// host of whoever opened it.
TEST_F(ScanTest, LockAndOwnerFilesOfOpenDocumentsAreNotListed) {
    for (const char* name : {"rasp.doc", "Report.docx", ".~lock.rasp.doc#", "~$Report.docx", "~$a.doc", ".~lock.x#",
                             ".~lock.report.doc", "x~$.doc"})
        docs.Write(name);
    EXPECT_EQ(Scan(), (Names{".~lock.report.doc", "rasp.doc", "Report.docx", "x~$.doc"}));
    EXPECT_EQ(Form1->Memo1->Line(0), "В папке " + docs.Folder() + " найдено 4 файлов MS Word");
}

TEST_F(ScanTest, FifosSocketsAndDevicesNeverReachTheList) {
    docs.Write("real.doc");
    ASSERT_EQ(mkfifo(docs.Path("pipe.doc").c_str(), 0600), 0);
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string socketPath = docs.Path("sock.doc").string();
    ASSERT_LT(socketPath.size(), sizeof(addr.sun_path));
    socketPath.copy(addr.sun_path, socketPath.size());
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    std::filesystem::create_symlink("/dev/null", docs.Path("null.doc"));
    EXPECT_EQ(Scan(), Names{"real.doc"});
    close(sock);
}

TEST_F(ScanTest, TheResultFileIsLeftOutHoweverItsPathIsSpelled) {
    for (const char* name : {"a.doc", "all.doc", "z.doc"}) docs.Write(name);
    std::filesystem::create_directory_symlink(docs.Path(), out.Path("docs"));
    for (const String& result : {docs.Folder() + "all.doc", docs.Folder() + "./all.doc", out.Folder() + "docs/all.doc"}) {
        EXPECT_EQ(Scan(result), (Names{"a.doc", "z.doc"})) << result;
        EXPECT_EQ(Form1->Memo1->Line(0), "В папке " + docs.Folder() + " найдено 2 файлов MS Word");
    }
}

// Here letter case tells files apart: a name in another case is another file.
TEST_F(ScanTest, AFileNamedAsTheResultInAnotherCaseIsListed) {
    for (const char* name : {"a.doc", "Report.doc", "all.doc"}) docs.Write(name);
    EXPECT_EQ(Scan(docs.Folder() + "report.doc"), (Names{"a.doc", "all.doc", "Report.doc"}));
    EXPECT_EQ(Scan(docs.Folder() + "ALL.DOC"), (Names{"a.doc", "all.doc", "Report.doc"}));
}

// Where the file system ignores letter case, the result typed in another
// case is the same file and stays out.
TEST_F(ScanTest, OnAFatFileSystemTheResultInAnotherCaseIsLeftOut) {
    const FatImage fat;
    if (!fat.Mounted()) GTEST_SKIP() << "no FAT file system to test on: " << fat.Why();
    const String folder = fat.Folder() + "Docs/";
    std::filesystem::create_directory(folder);
    for (const char* name : {"a.doc", "All.doc", "z.docx"}) std::ofstream(folder + name) << "x";
    Form1->Edit1->SetText(folder);
    Form1->Edit2->SetText(fat.Folder() + "DOCS/ALL.DOC");
    clock->Advance(2000);
    ASSERT_EQ(DocList->Count(), 2);
    EXPECT_EQ((*DocList)[0], folder + "a.doc");
    EXPECT_EQ((*DocList)[1], folder + "z.docx");
    EXPECT_EQ(Form1->Memo1->Line(0), "В папке " + folder + " найдено 2 файлов MS Word");
}

TEST_F(ScanTest, AResultWithoutFolderExcludesNothing) {
    for (const char* name : {"a.doc", "out.doc"}) docs.Write(name);
    EXPECT_EQ(Scan("out.doc"), (Names{"a.doc", "out.doc"}));
}

TEST_F(ScanTest, CyrillicNamesFollowTheLocaleOrder) {
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    for (const char* name : {"Яблоко.doc", "ёлка.doc", "Ель.doc", "жук.doc", "арбуз.doc", "Zebra.doc", "apple.doc"})
        docs.Write(name);
    // Russian collation puts Cyrillic before Latin and ё with е.
    EXPECT_EQ(Scan(), (Names{"арбуз.doc", "ёлка.doc", "Ель.doc", "жук.doc", "Яблоко.doc", "apple.doc", "Zebra.doc"}));
}

TEST_F(ScanTest, HyphensAndApostrophesOnlyBreakTies) {
    for (const char* name : {"ac.doc", "a-c.doc", "ab.doc", "a'd.doc"}) docs.Write(name);
    EXPECT_EQ(Scan(), (Names{"ab.doc", "a-c.doc", "ac.doc", "a'd.doc"}));
}

TEST_F(ScanTest, PathsWithBlanksQuotesAndLongNamesWork) {
    const String longName = String(200, 'x') + ".doc";
    for (const String& name : {String("my report \"final\" $HOME; #1 %d.doc"), longName, String("отчёт 'квартал'.doc")})
        docs.Write(name);
    const Names names = Scan();
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], "my report \"final\" $HOME; #1 %d.doc");
    EXPECT_EQ(names[1], longName);
    EXPECT_EQ(names[2], "отчёт 'квартал'.doc");
}

TEST_F(ScanTest, ThousandsOfEntriesAreAllCountedAndSorted) {
    for (int i = 0; i < 3000; ++i) docs.Write("doc" + std::to_string(i) + ".doc");
    for (int i = 0; i < 1000; ++i) docs.Write("other" + std::to_string(i) + ".txt");
    const Names names = Scan();
    ASSERT_EQ(names.size(), 3000u);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end())) << "plain ASCII names sort as bytes here";
    EXPECT_EQ(Form1->Memo1->Line(0), "В папке " + docs.Folder() + " найдено 3000 файлов MS Word");
}

// Read permission is what the check lacks here; root has every right, so
// the scan then runs in a child process as an unprivileged user.
TEST_F(ScanTest, AnUnreadableFolderCountsAsHoldingNoDocuments) {
    docs.Write("a.doc");
    chmod(docs.Path().c_str(), 0311);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        const bool empty = Scan().empty();
        const bool reported = Form1->Memo1->Line(0) == "Не найдены файлы MS Word в исходной папке";
        _exit(empty && reported ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
