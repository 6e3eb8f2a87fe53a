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

String AnsiLowerCase(const String& s) { return FromQ(QLocale().toLower(ToQ(s))); }
