/*
 * Checks the path functions first as plain string rules, then against real file systems.
 * Splitting, extension replacement and joining run from tables of literal paths and touch no disk.
 * The equality and folder tests build files, links and directories in a temporary folder, because
 * their answers depend on what exists there. Equality is tried again on a mounted FAT image, where
 * names differing only in case must give the opposite answer.
 */
#include "FatImage.h"
#include "PathHelpers.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>


TEST(PathHelpersTest, SplitAtTheLastSlashOnly) {
    struct Case {
        String path, folder, name;
    } cases[] = {
        {"/home/u/docs/report.doc", "/home/u/docs/", "report.doc"},
        {"report.doc", "", "report.doc"},
        {"/", "/", ""},
        {"docs/", "docs/", ""},
        {"c:report.doc", "", "c:report.doc"},  // ":" is an ordinary character here
        {"/папка/отчёт.doc", "/папка/", "отчёт.doc"},
        {"", "", ""},
    };
    // In each row folder plus name gives back the input: "docs/" yields "docs/" and an empty name,
    // so the slash stays with the folder and no character is lost.
    for (const Case& c : cases) {
        EXPECT_EQ(FolderPart(c.path), c.folder) << c.path;
        EXPECT_EQ(NamePart(c.path), c.name) << c.path;
    }
}

TEST(PathHelpersTest, ReplaceExtLooksOnlyAfterTheLastSlash) {
    struct Case {
        String path, ext, expected;
    } cases[] = {
        {"report", ".doc", "report.doc"},
        {"report.txt", ".doc", "report.doc"},
        {"report.bak", ".doc", "report.doc"},
        {"/a.b/report", ".doc", "/a.b/report.doc"},
        {"/out/all.DOC", ".doc", "/out/all.doc"},
        {"archive.tar.gz", ".doc", "archive.tar.doc"},
        {"/out/result.doc", "", "/out/result"},
        {"result", "", "result"},
        {"отчёт.docx", ".doc", "отчёт.doc"},
    };
    // A dot in a folder name must not count: "/a.b/report" gains ".doc" at its end. Only the last
    // extension is replaced, so "archive.tar.gz" becomes "archive.tar.doc", and an empty ext just
    // strips it.
    for (const Case& c : cases) EXPECT_EQ(ReplaceExt(c.path, c.ext), c.expected) << c.path;
}

TEST(PathHelpersTest, InFolderJoinsWithExactlyOneSlash) {
    struct Case {
        String folder, name, expected;
    } cases[] = {
        {"/home/u/reports", "s.doc", "/home/u/reports/s.doc"},
        {"/home/u/reports/", "s.doc", "/home/u/reports/s.doc"},
        {"/home/u/reports//", "s.doc", "/home/u/reports/s.doc"},
        {"/", "s.doc", "/s.doc"},
        {"docs", "итог.doc", "docs/итог.doc"},
        {"", "s.doc", "s.doc"},
    };
    // An empty folder must add no slash, since "/s.doc" would turn a relative name into one at the
    // root.
    for (const Case& c : cases) EXPECT_EQ(InFolder(c.folder, c.name), c.expected) << c.folder;
}

// Two spellings are one file where the file system makes them one: links,
// "." and "..", hard links; never two files whose names differ in case.
TEST(PathHelpersTest, PathsAreEqualWhenTheyNameTheSameFile) {
    const TempDir temp;
    const String dir = temp.Folder();
    temp.Write("report.doc");
    // This needs a case-sensitive temporary folder; elsewhere both spellings would name one file
    // and the false rows could not hold.
    temp.Write("Report.doc");
    temp.Write("Отчёт.doc");
    std::filesystem::create_directory(temp.Path("sub"));
    std::filesystem::create_directory_symlink(temp.Path("sub"), temp.Path("link"));
    temp.Write("sub/a.doc");
    std::filesystem::create_hard_link(temp.Path("sub/a.doc"), temp.Path("hard.doc"));
    struct Case {
        String a, b;
        bool equal;
    };
    // With no file behind them, paths are equal only when spelled alike, hence the two different
    // answers for missing.doc. The bare "report.doc" in the last row is relative to the working
    // directory, not to dir.
    const Case cases[] = {
        {dir + "report.doc", dir + "report.doc", true},
        {dir + "report.doc", dir + "./sub/../report.doc", true},
        {dir + "sub/a.doc", dir + "link/a.doc", true},
        {dir + "sub/a.doc", dir + "hard.doc", true},
        {dir + "missing.doc", dir + "missing.doc", true},
        {dir + "report.doc", dir + "Report.doc", false},
        {dir + "report.doc", dir + "REPORT.DOC", false},
        {dir + "Отчёт.doc", dir + "ОТЧЁТ.doc", false},
        {dir + "missing.doc", dir + "./missing.doc", false},
        {dir + "report.doc", dir + "report.doc ", false},
        {"report.doc", dir + "report.doc", false},
    };
    for (const Case& c : cases) EXPECT_EQ(PathsEqual(c.a, c.b), c.equal) << c.a << " and " << c.b;
}

TEST(PathHelpersTest, OnAFatFileSystemPathsDifferingInCaseAreOneFile) {
    const FatImage fat;
    // Not every machine can mount the image, so the test is skipped with the reason.
    if (!fat.Mounted()) GTEST_SKIP() << "no FAT file system to test on: " << fat.Why();
    const String dir = fat.Folder();
    std::filesystem::create_directory(dir + "Docs");
    std::ofstream(dir + "Docs/All.doc") << "x";
    std::ofstream(dir + "Docs/other.doc") << "y";
    EXPECT_TRUE(PathsEqual(dir + "Docs/All.doc", dir + "DOCS/ALL.DOC"));
    // Neither spelling is the one the file was created with.
    EXPECT_TRUE(PathsEqual(dir + "docs/all.doc", dir + "DOCS/ALL.DOC"));
    EXPECT_FALSE(PathsEqual(dir + "Docs/All.doc", dir + "Docs/other.doc"));
    EXPECT_FALSE(PathsEqual(dir + "Docs/All.doc", dir + "Docs/All.doc.bak"));
}

TEST(PathHelpersTest, IsFolderOnlyForExistingDirectories) {
    const TempDir temp;
    const std::filesystem::path dir = temp.Path();
    std::filesystem::create_directories(dir / "sub");
    temp.Write("file.doc");
    std::filesystem::create_symlink(dir / "sub", dir / "link");
    EXPECT_TRUE(IsFolder(dir.string()));
    EXPECT_TRUE(IsFolder((dir / "sub").string() + "/"));
    // A link counts as the directory it points to.
    EXPECT_TRUE(IsFolder((dir / "link").string()));
    EXPECT_FALSE(IsFolder((dir / "file.doc").string()));
    EXPECT_FALSE(IsFolder((dir / "missing").string()));
    EXPECT_FALSE(IsFolder(""));
}
