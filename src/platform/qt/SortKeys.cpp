#include "SortKeys.h"

#include "SysUtils.h"
#include "TextBytes.h"

#include <QLocale>

#include <unicode/ucol.h>

namespace {

// Opened with the settings Qt's collator gives a case-blind, non-numeric
// comparison, so that keys and comparisons agree.
UCollator* OpenCollator(const QLocale& locale) {
    if (locale.language() == QLocale::C) return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open(locale.bcp47Name().replace(QLatin1Char('-'), QLatin1Char('_')).toLatin1(), &status);
    if (U_FAILURE(status)) return nullptr;
    ucol_setAttribute(collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    ucol_setAttribute(collator, UCOL_STRENGTH, UCOL_SECONDARY, &status);
    ucol_setAttribute(collator, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
    ucol_setAttribute(collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    if (U_SUCCESS(status)) return collator;
    ucol_close(collator);
    return nullptr;
}

// Without a collator Qt compares UTF-16 units one by one after case
// folding, where a low surrogate stands for its whole folded character:
// three bytes per unit, high byte first, order the same way.
void AppendFolded(QStringView text, std::string& out) {
    size_t at = out.size();
    out.resize(at + 3 * static_cast<size_t>(text.size()));
    char32_t last = 0;
    for (const QChar unit : text) {
        char32_t value = unit.unicode();
        if (value < 0x80) {
            value = static_cast<unsigned char>(AsciiLower(static_cast<char>(value)));
        } else {
            if (QChar::isLowSurrogate(value) && QChar::isHighSurrogate(last)) value = QChar::surrogateToUcs4(last, value);
            value = QChar::toCaseFolded(value);
        }
        last = unit.unicode();
        out[at++] = static_cast<char>(value >> 16);
        out[at++] = static_cast<char>(value >> 8);
        out[at++] = static_cast<char>(value);
    }
}

}  // namespace

TSortKeys::TSortKeys() : collator(OpenCollator(QLocale())) {}

TSortKeys::TSortKeys(const TSortKeys& other) {
    if (!other.collator) return;
    UErrorCode status = U_ZERO_ERROR;
    collator = ucol_clone(other.collator, &status);
    if (U_FAILURE(status)) throw Exception(String("cannot copy the collator: ") + u_errorName(status));
}

TSortKeys::~TSortKeys() {
    if (collator) ucol_close(collator);
}

void TSortKeys::Append(QStringView text, std::string& out) const {
    if (!collator) return AppendFolded(text, out);
    // An empty text sorts first, as in Qt's comparison.
    if (text.isEmpty()) return;
    const auto* units = reinterpret_cast<const UChar*>(text.utf16());
    const auto length = static_cast<int32_t>(text.size());
    const size_t at = out.size();
    for (size_t room = 64 + 4 * text.size();;) {
        out.resize(at + room);
        const int32_t size =
            ucol_getSortKey(collator, units, length, reinterpret_cast<uint8_t*>(out.data() + at), static_cast<int32_t>(room));
        if (static_cast<size_t>(size) <= room) {
            // The key's closing zero byte is left out: keys are compared with their lengths.
            out.resize(at + static_cast<size_t>(size) - (size > 0));
            return;
        }
        room = static_cast<size_t>(size);
    }
}
