#include "Lists.h"

#include <QLocale>
#include <gtest/gtest.h>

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
