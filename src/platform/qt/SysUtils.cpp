#include "SysUtils.h"

#include <QLocale>
#include <QString>

#include <cstring>

namespace {

QString ToQ(const String& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

String FromQ(const QString& s) { return s.toUtf8().toStdString(); }

}  // namespace

EOSError::EOSError(const String& operation, int error)
    : Exception(operation + ": " + std::strerror(error)), code(error) {}

int Length(const String& s) {
    int count = 0;
    for (unsigned char c : s) count += (c & 0xC0) != 0x80;
    return count;
}

String LeftChars(const String& s, int count) {
    if (count <= 0) return {};
    size_t i = 0;
    for (int seen = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && seen++ == count) break;
    }
    return s.substr(0, i);
}

String AnsiLowerCase(const String& s) { return FromQ(QLocale().toLower(ToQ(s))); }

int Pos(const String& sub, const String& s) {
    const size_t at = s.find(sub);
    return at == String::npos ? 0 : Length(s.substr(0, at)) + 1;
}

String IntToStr(int value) { return std::to_string(value); }
