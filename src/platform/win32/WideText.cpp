/*
 * Converts in both directions by calling the Win32 function twice, first with no buffer to learn
 * the length, then to fill a string of exactly that size. Lengths are passed explicitly, so no
 * terminator is counted or needed.
 */
#include "WideText.h"

#include <windows.h>

#include <cstdio>

std::wstring Wide(const String& text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), n);
    return wide;
}

String Narrow(const wchar_t* text, size_t length) {
    if (length == 0) return {};
    const int size = static_cast<int>(length);
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, size, nullptr, 0, nullptr, nullptr);
    String narrow(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, size, narrow.data(), n, nullptr, nullptr);
    return narrow;
}

String Narrow(const std::wstring& text) { return Narrow(text.data(), text.size()); }

String SystemMessage(unsigned long error) {
    wchar_t* message = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   error, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    // FormatMessageW leaves the pointer null when it has no text for the code; the result is then
    // the hexadecimal code alone.
    String text = message ? Narrow(message, wcslen(message)) : String();
    LocalFree(message);
    // System messages end in a full stop and a line break, which would otherwise stand before the
    // appended code.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
        text.pop_back();
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", error);
    return text.empty() ? String(code) : text + " (" + code + ")";
}
