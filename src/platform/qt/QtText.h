// Texts between the platform's UTF-8 strings and Qt; bytes that are not
// UTF-8 become U+FFFD on the way in.
#pragma once

#include "SysUtils.h"

#include <QString>

#include <string_view>

inline QString ToQ(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

inline String FromQ(const QString& s) { return s.toUtf8().toStdString(); }
