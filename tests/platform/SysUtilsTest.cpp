/*
 * Checks string helpers that measure, cut and search by character instead of by UTF-8 byte,
 * lowercasing that follows the default Qt locale, and the text an operating system error carries.
 */
#include "SysUtils.h"

#include <QLocale>
#include <gtest/gtest.h>

TEST(SysUtilsTest, LengthsAndCutsCountCharactersNotBytes) {
    struct Case {
        String text;
        int length;
        String first3;
    } cases[] = {
        {"", 0, ""},
        {"abcd", 4, "abc"},
        {"Отчёт", 5, "Отч"},
        {"a€😀b", 4, "a€😀"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Length(c.text), c.length) << c.text;
        EXPECT_EQ(LeftChars(c.text, 3), c.first3) << c.text;
    }
    EXPECT_EQ(LeftChars("abc", 0), "");
    EXPECT_EQ(LeftChars("abc", -1), "");
}

TEST(SysUtilsTest, PositionsAreOneBasedCharacterIndexes) {
    EXPECT_EQ(Pos("word", "microsoft word"), 11);
    // The five Cyrillic letters take ten bytes in UTF-8, so a byte search would give 12 here.
    EXPECT_EQ(Pos("word", "Отчёт word"), 7);
    EXPECT_EQ(Pos("absent", "microsoft word"), 0);
}

TEST(SysUtilsTest, LowercasingFollowsTheLocaleAndHandlesCyrillic) {
    EXPECT_EQ(AnsiLowerCase("ОТЧЁТ Microsoft WORD"), "отчёт microsoft word");
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    EXPECT_EQ(AnsiLowerCase("I"), "ı");
    // The default locale is process-wide, so the Turkish one must not stay for later tests.
    QLocale::setDefault(QLocale::system());
}

TEST(SysUtilsTest, OsErrorsNameTheOperationAndTheReason) {
    const EOSError error("open /x", ENOENT);
    EXPECT_EQ(error.Message(), "open /x: No such file or directory");
    EXPECT_EQ(error.ErrorCode(), ENOENT);
}
