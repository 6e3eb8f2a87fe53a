// Path helpers of the handlers. A folder part ends in a PathDelimiters
// character: "/" here, "\" or a drive's ":" on Windows.
#pragma once

#include "SysUtils.h"

// Everything up to and including the last delimiter; empty when there is none.
String FolderPart(const String& path);
// Everything after the last delimiter; all of path when there is none.
String NamePart(const String& path);
// Replaces the extension (from the last "." after the last delimiter) by ext, or
// appends ext when there is none; an empty ext removes the extension.
String ReplaceExt(const String& path, const String& ext);
// Equal once both are lowercased by the user's locale.
bool PathsEqual(const String& a, const String& b);
// True when path names an existing directory.
bool IsFolder(const String& path);
