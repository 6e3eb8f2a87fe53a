#include "PathHelpers.h"
#include "TempDir.h"

#include <gtest/gtest.h>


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
    for (const Case& c : cases) EXPECT_EQ(InFolder(c.folder, c.name), c.expected) << c.folder;
}

TEST(PathHelpersTest, PathsEqualIgnoresLetterCaseIncludingCyrillic) {
    EXPECT_TRUE(PathsEqual("/Docs/OUT.doc", "/docs/out.DOC"));
    EXPECT_TRUE(PathsEqual("/Папка/Отчёт.doc", "/папка/ОТЧЁТ.doc"));
    EXPECT_FALSE(PathsEqual("/docs/out.doc", "/docs/out.doc "));
    EXPECT_FALSE(PathsEqual("out.doc", "/docs/out.doc"));
}

TEST(PathHelpersTest, IsFolderOnlyForExistingDirectories) {
    const TempDir temp;
    const std::filesystem::path dir = temp.Path();
    std::filesystem::create_directories(dir / "sub");
    temp.Write("file.doc");
    std::filesystem::create_symlink(dir / "sub", dir / "link");
    EXPECT_TRUE(IsFolder(dir.string()));
    EXPECT_TRUE(IsFolder((dir / "sub").string() + "/"));
    EXPECT_TRUE(IsFolder((dir / "link").string()));
    EXPECT_FALSE(IsFolder((dir / "file.doc").string()));
    EXPECT_FALSE(IsFolder((dir / "missing").string()));
    EXPECT_FALSE(IsFolder(""));
}
