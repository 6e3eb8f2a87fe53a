// The file system, the word sort, text case and time text of the Win32
// backend, on real files of the Wine prefix and its locale.
#include "Clock.h"
#include "Files.h"
#include "Lists.h"
#include "SysUtils.h"
#include "WideText.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        folder = fs::path(temp) / (L"qb-files-" + std::to_wstring(GetCurrentProcessId()));
        fs::create_directories(folder);
    }
    void TearDown() override {
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    String Path(const std::wstring& name = L"") const { return Narrow((folder / name).wstring()); }
    void Make(const std::wstring& name, DWORD attributes = FILE_ATTRIBUTE_NORMAL) const {
        std::ofstream(folder / name) << "x";
        SetFileAttributesW((folder / name).c_str(), attributes);
    }
    std::set<String> Found(const std::wstring& pattern, int attr) const {
        std::set<String> names;
        TSearchRec rec;
        if (FindFirst(Path(pattern), attr, rec) == 0) {
            do names.insert(rec.Name);
            while (FindNext(rec) == 0);
            FindClose(rec);
        }
        return names;
    }

    fs::path folder;
};

}  // namespace

TEST_F(FilesTest, SearchUsesTheSystemsMatchAndTheAttributeMask) {
    Make(L"b.doc");
    Make(L"A.DOC");
    Make(L"отчёт.doc");
    Make(L"c.docx");
    Make(L"x.doc.bak");
    Make(L"x.txt");
    Make(L"hidden.doc", FILE_ATTRIBUTE_HIDDEN);
    Make(L"system.doc", FILE_ATTRIBUTE_SYSTEM);
    Make(L"readonly.doc", FILE_ATTRIBUTE_READONLY);
    fs::create_directory(folder / L"folder.doc");
    const int mask = faReadOnly | faHidden | faSysFile | faVolumeID | faArchive;

    EXPECT_EQ(Found(L"*.doc", mask), (std::set<String>{"A.DOC", "b.doc", "c.docx", "hidden.doc", "readonly.doc",
                                                        "system.doc", "отчёт.doc"}))
        << "c.docx through its short name; no folders";
    EXPECT_EQ(Found(L"*.doc", 0), (std::set<String>{"A.DOC", "b.doc", "c.docx", "readonly.doc", "отчёт.doc"}));
    EXPECT_TRUE(Found(L"*.doc", mask | faDirectory).count("folder.doc"));
    TSearchRec rec;
    EXPECT_NE(FindFirst(Path(L"*.none"), mask, rec), 0);
    EXPECT_NE(FindFirst(Path(L"missing\\*.doc"), mask, rec), 0);
}

TEST_F(FilesTest, FolderAndFileOperations) {
    EXPECT_EQ(PathDelim, '\\');
    EXPECT_TRUE(DirectoryExists(Path()));
    EXPECT_FALSE(DirectoryExists(""));
    EXPECT_TRUE(CreateDir(Path(L"новая")));
    EXPECT_FALSE(CreateDir(Path(L"новая"))) << "already there";
    EXPECT_TRUE(DirectoryExists(Path(L"новая")));
    EXPECT_FALSE(FileExists(Path(L"новая")));

    Make(L"итог.doc");
    EXPECT_TRUE(FileExists(Path(L"итог.doc")));
    EXPECT_TRUE(SameFile(Path(L"итог.doc"), Path(L"ИТОГ.DOC"))) << "one file under both spellings";
    EXPECT_FALSE(SameFile(Path(L"итог.doc"), Path(L"новая")));
    Make(L"other.doc");
    EXPECT_FALSE(RenameFile(Path(L"итог.doc"), Path(L"other.doc"))) << "never replaces";
    EXPECT_TRUE(RenameFile(Path(L"итог.doc"), Path(L"итог.doc.old")));
    EXPECT_FALSE(FileExists(Path(L"итог.doc")));
    EXPECT_TRUE(RemoveFile(Path(L"итог.doc.old")));
    EXPECT_FALSE(RemoveFile(Path(L"итог.doc.old")));
}

TEST_F(FilesTest, WordSortIgnoresCaseAndWeighsHyphensLess) {
    TStringList list;
    for (const char* s : {"b.doc", "10.doc", "Б.doc", "co-op.doc", "2.doc", "coop.doc", "A.doc", "а.doc", "1.doc", "cop.doc"})
        list.Add(s);
    list.Sort();
    std::vector<String> sorted;
    for (int i = 0; i < list.Count(); ++i) sorted.push_back(list[i]);
    const auto at = [&](const String& s) { return std::find(sorted.begin(), sorted.end(), s) - sorted.begin(); };
    EXPECT_LT(at("1.doc"), at("10.doc"));
    EXPECT_LT(at("10.doc"), at("2.doc")) << "digits as characters";
    EXPECT_LT(at("A.doc"), at("b.doc"));
    EXPECT_LT(at("а.doc"), at("Б.doc")) << "case ignored in Cyrillic too";
    EXPECT_EQ(std::abs(at("co-op.doc") - at("coop.doc")), 1) << "the hyphen weighs less than the letters";
    EXPECT_LT(at("coop.doc"), at("cop.doc"));
}

TEST_F(FilesTest, LowercaseAndTimeOfDayFollowTheUsersLocale) {
    EXPECT_EQ(AnsiLowerCase("ДОКУМЕНТ Ёлка - MICROSOFT WORD"), "документ ёлка - microsoft word");
    // 09:05:07 local time of a winter day.
    SYSTEMTIME local{2026, 12, 2, 22, 9, 5, 7, 0}, universal;
    ASSERT_TRUE(TzSpecificLocalTimeToSystemTime(nullptr, &local, &universal));
    FILETIME file;
    SystemTimeToFileTime(&universal, &file);
    const std::int64_t ticks = (static_cast<std::int64_t>(file.dwHighDateTime) << 32) | file.dwLowDateTime;
    const String text = TimeToStr((ticks - 116444736000000000LL) / 10000);
    wchar_t expected[80];
    GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &local, nullptr, expected, 80);
    EXPECT_EQ(text, Narrow(expected, wcslen(expected)));
    EXPECT_NE(text.find("9:05:07"), String::npos) << text;
}
