// The two list kinds the handlers use: texts and pointers.
#pragma once

#include "SysUtils.h"

#include <vector>

class TStringList {
public:
    int Add(String s);
    void Clear() { items.clear(); }
    int Count() const { return static_cast<int>(items.size()); }
    const String& operator[](int index) const;
    // Ascending by the user's locale, case ignored, digits as characters.
    // Hyphens and apostrophes weigh only where the texts are otherwise equal.
    void Sort();

private:
    std::vector<String> items;
};

class TList {
public:
    int Add(void* item);
    int Count() const { return static_cast<int>(items.size()); }
    void* operator[](int index) const;

private:
    std::vector<void*> items;
};
