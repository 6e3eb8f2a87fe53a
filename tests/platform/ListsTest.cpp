#include "Lists.h"

#include <QCollator>
#include <QLocale>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

std::vector<String> Sorted(std::vector<String> items) {
    TStringList list;
    for (const String& s : items) list.Add(s);
    list.Sort();
    std::vector<String> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list[i]);
    return out;
}

}  // namespace

TEST(ListsTest, SortOrders) {
    struct Case {
        const char* what;
        std::vector<String> input, expected;
    } cases[] = {
        {"digits as characters", {"2.doc", "10.doc", "1.doc"}, {"1.doc", "10.doc", "2.doc"}},
        {"case ignored", {"b", "A", "a2", "B1"}, {"A", "a2", "b", "B1"}},
        {"hyphen weighs only in ties", {"co-op", "coop", "con"}, {"con", "co-op", "coop"}},
        {"equal texts in another case end in a fixed order", {"b", "B", "b", "B"}, {"B", "B", "b", "b"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sorted(c.input), c.expected) << c.what;
        std::vector<String> reversed(c.input.rbegin(), c.input.rend());
        EXPECT_EQ(Sorted(reversed), c.expected) << c.what << " (input reversed)";
    }
}

TEST(ListsTest, RussianLocaleSortsYoWithYeNotAfterYa) {
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    EXPECT_EQ(Sorted({"ёж", "Яма", "еда", "Жук", "Ель"}), (std::vector<String>{"еда", "ёж", "Ель", "Жук", "Яма"}));
    QLocale::setDefault(QLocale::system());
}

namespace {

// The order by pairwise collation, as the locale compares two texts: case
// ignored, then hyphens and apostrophes, then bytes.
std::vector<String> CollatedPairwise(std::vector<String> items) {
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const auto bare = [](const String& s) { return QString::fromUtf8(s).remove(QLatin1Char('-')).remove(QLatin1Char('\'')); };
    std::sort(items.begin(), items.end(), [&](const String& a, const String& b) {
        if (const int c = collator.compare(bare(a), bare(b))) return c < 0;
        if (const int c = collator.compare(QString::fromUtf8(a), QString::fromUtf8(b))) return c < 0;
        return a < b;
    });
    return items;
}

// Texts from pieces that collations treat in their own ways: letters in
// both cases and with accents (also as combining marks), Cyrillic with ё,
// the Turkish dotless i, digits, punctuation, contractions, the Japanese
// length mark, characters beyond the BMP, a byte order mark, bytes that
// are not UTF-8.
std::vector<String> MixedTexts(size_t count) {
    const char* const pieces[] = {"a", "A", "b", "Z", "é", "E", "ß", "ss", "å", "ä", "ö", "o", "ı", "I", "i", "İ",
                                  "е", "ё", "Ё", "Е", "ж", "Я", "я", "-", "'", " ", "_", ".", "0", "1", "9", "10",
                                  "𐐀", "𐐨", "\xCE\xF2", "\xFF", "ch", "C", "h", "ł", "Ł", "\u0301", "ー", "カ", "/", "\xEF\xBB\xBF"};
    std::mt19937 random(7);
    std::vector<String> texts;
    for (size_t i = 0; i < count; ++i) {
        String text;
        for (size_t n = 1 + random() % 6; n > 0; --n) text += pieces[random() % std::size(pieces)];
        texts.push_back(text + ".doc");
    }
    return texts;
}

}  // namespace

// The list sorts by keys made once per text; they must order exactly as
// the locale's pairwise comparison does, in every kind of locale.
// Paths of one folder too, whose keys leave the shared folders out.
TEST(ListsTest, TheSortOrdersAsPairwiseCollationInEveryLocale) {
    const std::vector<String> names = MixedTexts(3000);
    std::vector<String> paths;
    for (const String& name : names) paths.push_back("/home/u/Отчёты-2026/o'k é/" + name);
    paths.push_back("/home/u/Отчёты-2026/o'k é/");
    paths.push_back("/home/u/Отчёты-2026/o'k e\u0301/a.doc");
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::Russian, QLocale::Russia),
                                  QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany),
                                  QLocale(QLocale::Turkish, QLocale::Turkey), QLocale(QLocale::Swedish, QLocale::Sweden),
                                  QLocale(QLocale::Polish, QLocale::Poland), QLocale(QLocale::French, QLocale::Canada),
                                  QLocale(QLocale::Slovak, QLocale::Slovakia), QLocale(QLocale::Japanese, QLocale::Japan)}) {
        QLocale::setDefault(locale);
        EXPECT_EQ(Sorted(names), CollatedPairwise(names)) << locale.name().toStdString();
        EXPECT_EQ(Sorted(paths), CollatedPairwise(paths)) << locale.name().toStdString() << ", paths";
    }
    QLocale::setDefault(QLocale::system());
}

// A list this long has its keys made on several threads, in parts whose
// keys are then ordered together.
TEST(ListsTest, ALongListSortsAsPairwiseCollationToo) {
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const std::vector<String> texts = MixedTexts(50000);
    EXPECT_EQ(Sorted(texts), CollatedPairwise(texts));
    QLocale::setDefault(QLocale::system());
}

TEST(ListsTest, IndexesOutsideTheListAreErrors) {
    TStringList strings;
    strings.Add("a");
    EXPECT_EQ(strings[0], "a");
    EXPECT_THROW(strings[1], Exception);
    EXPECT_THROW(strings[-1], Exception);
    TList pointers;
    int value = 0;
    pointers.Add(&value);
    EXPECT_EQ(pointers[0], &value);
    EXPECT_THROW(pointers[1], Exception);
    strings.Clear();
    EXPECT_EQ(strings.Count(), 0);
}
