#include "Lists.h"

#include "QtText.h"

#include <QCollator>
#include <QLocale>
#include <QString>

#include <algorithm>

namespace {

template <typename Item>
const Item& At(const std::vector<Item>& items, int index) {
    if (index < 0 || index >= static_cast<int>(items.size()))
        throw Exception("List index out of bounds (" + IntToStr(index) + ")");
    return items[static_cast<size_t>(index)];
}

QString WithoutHyphens(QString s) {
    s.remove(QLatin1Char('-'));
    s.remove(QLatin1Char('\''));
    return s;
}

// One collator for a whole sort: opening it is far dearer than a comparison.
class LocaleOrder {
public:
    LocaleOrder() : collator(QLocale()) {
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        collator.setNumericMode(false);
    }
    int Compare(const String& a, const String& b) const {
        const QString qa = ToQ(a), qb = ToQ(b);
        if (int c = collator.compare(WithoutHyphens(qa), WithoutHyphens(qb))) return c;
        if (int c = collator.compare(qa, qb)) return c;
        return a.compare(b);
    }

private:
    QCollator collator;
};

}  // namespace

int TStringList::Add(const String& s) {
    items.push_back(s);
    return Count() - 1;
}

const String& TStringList::operator[](int index) const { return At(items, index); }

void TStringList::Sort() {
    const LocaleOrder order;
    std::sort(items.begin(), items.end(),
              [&order](const String& a, const String& b) { return order.Compare(a, b) < 0; });
}

int TList::Add(void* item) {
    items.push_back(item);
    return Count() - 1;
}

void* TList::operator[](int index) const { return At(items, index); }
