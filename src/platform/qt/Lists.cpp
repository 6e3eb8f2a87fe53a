#include "Lists.h"

#include <QCollator>
#include <QLocale>
#include <QString>

#include <algorithm>

namespace {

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
        const QString qa = QString::fromStdString(a), qb = QString::fromStdString(b);
        if (int c = collator.compare(WithoutHyphens(qa), WithoutHyphens(qb))) return c;
        if (int c = collator.compare(qa, qb)) return c;
        return a.compare(b);
    }

private:
    QCollator collator;
};

}  // namespace

void TStringList::Sort() {
    const LocaleOrder order;
    std::sort(items.begin(), items.end(),
              [&order](const String& a, const String& b) { return order.Compare(a, b) < 0; });
}
