/*
 * Builds exceptions from errno codes and lower-cases text by the default locale's rules.
 */
#include "SysUtils.h"

#include "QtText.h"

#include <QLocale>

#include <cstring>

EOSError::EOSError(const String& operation, int error)
    : Exception(operation + ": " + std::strerror(error)), code(error) {}

String AnsiLowerCase(const String& s) { return FromQ(QLocale().toLower(ToQ(s))); }
