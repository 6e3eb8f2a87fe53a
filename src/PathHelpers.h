// Path helpers of the handlers. A folder part ends in a PathDelimiters
// character: "/" here, "\" or a drive's ":" on Windows.
#pragma once

#include "Files.h"

// Everything up to and including the last delimiter; empty when there is none.
String FolderPart(const String& path);
// Everything after the last delimiter; all of path when there is none.
String NamePart(const String& path);
// Replaces the extension (from the last "." after the last delimiter) by ext, or
// appends ext when there is none; an empty ext removes the extension.
String ReplaceExt(const String& path, const String& ext);
// Compared as the file system does: the same file when both exist, else
// the same text. A file system that ignores letter case finds one file
// under both spellings, so there they are equal too.
bool PathsEqual(const String& a, const String& b);
// The same for the entry a search just found at path a, with b's identity
// looked up once for a whole folder.
bool PathsEqual(const TSearchRec& found, const String& a, const String& b, const TFileIdentity& bFile);
// True when path names an existing directory.
bool IsFolder(const String& path);
// name inside folder, joined with exactly one PathDelim; name alone when folder
// is empty.
String InFolder(const String& folder, const String& name);
