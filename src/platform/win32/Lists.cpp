#include "Lists.h"

#include "WideText.h"

#include <windows.h>

#include <algorithm>

// The locale's word sort with case ignored: hyphens and apostrophes weigh
// less than other characters. Equal texts end in the order of their bytes.
void TStringList::Sort() {
    struct TEntry {
        std::wstring wide;
        String text;
    };
    std::vector<TEntry> entries;
    entries.reserve(items.size());
    for (String& item : items) entries.push_back({Wide(item), std::move(item)});
    std::sort(entries.begin(), entries.end(), [](const TEntry& a, const TEntry& b) {
        const int order = CompareStringEx(LOCALE_NAME_USER_DEFAULT, NORM_IGNORECASE, a.wide.c_str(), -1,
                                          b.wide.c_str(), -1, nullptr, nullptr, 0);
        if (order != CSTR_EQUAL && order != 0) return order == CSTR_LESS_THAN;
        return a.text < b.text;
    });
    for (size_t i = 0; i < entries.size(); ++i) items[i] = std::move(entries[i].text);
}
