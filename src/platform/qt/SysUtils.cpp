/*
 * Turns argv into strings and lower-cases text by Qt's default locale.
 */
#include "SysUtils.h"

#include "QtText.h"

#include <QLocale>

#include <algorithm>

// With argc 0 the range is empty, not reversed.
std::vector<String> ProgramArguments(int argc, char* argv[]) { return {argv + std::min(argc, 1), argv + argc}; }

String AnsiLowerCase(const String& s) { return FromQ(QLocale().toLower(ToQ(s))); }
