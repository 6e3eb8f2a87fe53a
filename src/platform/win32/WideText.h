// Texts between the platform's UTF-8 strings and the UTF-16 of Win32 calls.
// Bytes that are not UTF-8 become U+FFFD, and unpaired surrogates too.
#pragma once

#include "SysUtils.h"

#include <string>

std::wstring Wide(const String& text);
String Narrow(const wchar_t* text, size_t length);
String Narrow(const std::wstring& text);

// The system's text for an error code of GetLastError or an HRESULT, with
// the code in hexadecimal.
String SystemMessage(unsigned long error);
