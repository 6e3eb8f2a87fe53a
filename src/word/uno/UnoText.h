// Texts, file URLs and errors between the automation side (UTF-8) and UNO.
#pragma once

#include "SysUtils.h"

#include <rtl/ustring.hxx>

rtl::OUString ToUno(const String& text);
String FromUno(const rtl::OUString& text);

// The file URL of a local path, a relative one taken from the current
// folder, repeated slashes as one. Made from the path's bytes, escaped as
// osl escapes UTF-8 paths: names on Linux are bytes, not always UTF-8, and
// the engine opens the file whose bytes the URL spells. The office names
// its own pipe after its profile's URL, so the URL must be osl's.
rtl::OUString FileUrl(const String& path);

// The UNO exception being handled, as its type and message; call it only
// inside a catch block.
String CaughtUnoError();
