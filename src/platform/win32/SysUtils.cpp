#include "SysUtils.h"

#include "WideText.h"

#include <windows.h>
#include <shellapi.h>

EOSError::EOSError(const String& operation, int error)
    : Exception(operation + ": " + SystemMessage(static_cast<unsigned long>(error))), code(error) {}

std::vector<String> ProgramArguments(int, char*[]) {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<String> texts;
    for (int i = 1; i < count; ++i) texts.push_back(Narrow(arguments[i]));
    LocalFree(arguments);
    return texts;
}

String AnsiLowerCase(const String& s) {
    std::wstring text = Wide(s);
    if (text.empty()) return {};
    const DWORD flags = LCMAP_LOWERCASE | LCMAP_LINGUISTIC_CASING;
    const int size = static_cast<int>(text.size());
    const int n = LCMapStringEx(LOCALE_NAME_USER_DEFAULT, flags, text.data(), size, nullptr, 0, nullptr, nullptr, 0);
    if (n <= 0) throw EOSError("LCMapStringEx", static_cast<int>(GetLastError()));
    std::wstring lower(static_cast<size_t>(n), L'\0');
    LCMapStringEx(LOCALE_NAME_USER_DEFAULT, flags, text.data(), size, lower.data(), n, nullptr, nullptr, 0);
    return Narrow(lower);
}
