// File-system operations of the handlers: directory search and tests.
#pragma once

#include "SysUtils.h"

#include <memory>

// Attribute bits of the directory search.
constexpr int faReadOnly = 0x01;
constexpr int faHidden = 0x02;
constexpr int faSysFile = 0x04;
constexpr int faVolumeID = 0x08;
constexpr int faDirectory = 0x10;
constexpr int faArchive = 0x20;

struct TSearchRec {
    String Name;
    std::shared_ptr<struct SearchHandle> Handle;
};

// Starts a search for pattern (a folder, PathDelim, and a name with the
// wildcards * and ?). Entries whose attributes include hidden, system or
// directory are skipped unless attr holds that bit. On Windows the system's
// search decides what matches (its wildcard rules consult short names too).
// Elsewhere names match without regard to ASCII case, dot files count as
// hidden, and entries that are neither regular files nor directories
// (FIFOs, sockets, devices, dangling links) are never found.
// Returns 0 and fills rec with the first entry, or an error number.
int FindFirst(const String& pattern, int attr, TSearchRec& rec);
// The next entry: 0, or an error number when there is none.
int FindNext(TSearchRec& rec);
void FindClose(TSearchRec& rec);

// The folder separator of paths ("\" on Windows, "/" elsewhere), and every
// character that ends a path's folder part (on Windows a drive's ":" too).
extern const char PathDelim;
extern const char* const PathDelimiters;

// True when path names an existing directory (links followed).
bool DirectoryExists(const String& path);
// Creates one directory; false when it cannot.
bool CreateDir(const String& path);
// Removes a file; false when there was none or it cannot be removed.
bool RemoveFile(const String& path);
