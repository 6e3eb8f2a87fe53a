#include "Files.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <set>

namespace {

std::set<String> Find(const String& pattern, int attr) {
    std::set<String> names;
    TSearchRec rec;
    if (FindFirst(pattern, attr, rec) == 0) {
        do names.insert(rec.Name);
        while (FindNext(rec) == 0);
        FindClose(rec);
    }
    return names;
}

}  // namespace

// A name matches as it is or in its short form, the extension cut to three
// characters, as Windows matches the short names of long extensions.
TEST(FilesTest, WildcardsMatchNamesOrTheirShortFormsWithoutRegardToAsciiCase) {
    const TempDir dir;
    for (const char* name : {"a.doc", "B.DOC", "c.docx", "D.DocM", "x.doc.txt", "ы.doc", "ab.txt", "e.odt", "docs",
                             "f.doc.bak", "g.dоcx", "h.do", "i.documents"})
        dir.Write(name);
    const int all = faReadOnly | faHidden | faSysFile | faArchive;
    EXPECT_EQ(Find(dir.Folder() + "*.doc", all),
              (std::set<String>{"a.doc", "B.DOC", "c.docx", "D.DocM", "ы.doc", "i.documents"}));
    EXPECT_EQ(Find(dir.Folder() + "?.doc", all),
              (std::set<String>{"a.doc", "B.DOC", "c.docx", "D.DocM", "ы.doc", "i.documents"}));
    EXPECT_EQ(Find(dir.Folder() + "*.dоc", all), (std::set<String>{"g.dоcx"})) << "a Cyrillic о, cut by characters";
    EXPECT_EQ(Find(dir.Folder() + "a*", all), (std::set<String>{"a.doc", "ab.txt"}));
    EXPECT_EQ(Find(dir.Folder() + "*.txt", all), (std::set<String>{"ab.txt", "x.doc.txt"}));
}

TEST(FilesTest, TheMaskDecidesOnHiddenFilesAndDirectories) {
    const TempDir dir;
    dir.Write("a.doc");
    dir.Write(".h.doc");
    std::filesystem::create_directory(dir.Path("d.doc"));
    EXPECT_EQ(Find(dir.Folder() + "*.doc", 0), (std::set<String>{"a.doc"}));
    EXPECT_EQ(Find(dir.Folder() + "*.doc", faHidden), (std::set<String>{"a.doc", ".h.doc"}));
    EXPECT_EQ(Find(dir.Folder() + "*.doc", faHidden | faDirectory), (std::set<String>{"a.doc", ".h.doc", "d.doc"}));
}

TEST(FilesTest, AMissingFolderOrNoMatchIsAnErrorNumber) {
    const TempDir dir;
    TSearchRec rec;
    EXPECT_EQ(FindFirst(dir.Folder() + "missing/*.doc", 0, rec), ENOENT);
    EXPECT_EQ(FindFirst(dir.Folder() + "*.doc", 0, rec), ENOENT);
    dir.Write("file");
    EXPECT_EQ(FindFirst(dir.Folder() + "file/*.doc", 0, rec), ENOTDIR);
}

TEST(FilesTest, AFolderRemovedDuringTheSearchEndsItWithoutError) {
    const TempDir dir;
    for (int i = 0; i < 50; ++i) dir.Write(std::to_string(i) + ".doc");
    TSearchRec rec;
    ASSERT_EQ(FindFirst(dir.Folder() + "*.doc", 0, rec), 0);
    std::filesystem::remove_all(dir.Path());
    int more = 0;
    while (FindNext(rec) == 0) ++more;
    EXPECT_LT(more, 50);
    FindClose(rec);
    EXPECT_NE(FindNext(rec), 0) << "a closed search finds nothing";
}

TEST(FilesTest, DirectoryExistsFollowsLinksAndRejectsFiles) {
    const TempDir dir;
    dir.Write("f");
    std::filesystem::create_directory_symlink(dir.Path(), dir.Path("self"));
    EXPECT_TRUE(DirectoryExists(dir.Folder()));
    EXPECT_TRUE(DirectoryExists(dir.Path("self").string()));
    EXPECT_FALSE(DirectoryExists(dir.Path("f").string()));
    EXPECT_FALSE(DirectoryExists(""));
}
