// Texts, file URLs and errors between the automation side (UTF-8) and UNO.
#pragma once

#include "SysUtils.h"

#include <rtl/ustring.hxx>

rtl::OUString ToUno(const String& text);
String FromUno(const rtl::OUString& text);

// The file URL of a local path; a relative path is taken from the current
// folder. osl's conversion escapes what a URL cannot hold as it is ("#",
// "%", blanks, non-ASCII).
rtl::OUString FileUrl(const String& path);

// The UNO exception being handled, as its type and message; call it only
// inside a catch block.
String CaughtUnoError();
