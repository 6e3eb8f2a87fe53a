#include "Lists.h"

namespace {

template <typename Item>
const Item& At(const std::vector<Item>& items, int index) {
    if (index < 0 || index >= static_cast<int>(items.size()))
        throw Exception("List index out of bounds (" + IntToStr(index) + ")");
    return items[static_cast<size_t>(index)];
}

}  // namespace

int TStringList::Add(String s) {
    items.push_back(std::move(s));
    return Count() - 1;
}

const String& TStringList::operator[](int index) const { return At(items, index); }

int TList::Add(void* item) {
    items.push_back(item);
    return Count() - 1;
}

void* TList::operator[](int index) const { return At(items, index); }
