// File-system operations of the handlers: directory search and tests.
#pragma once

#include "SysUtils.h"

#include <cstdint>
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
    std::shared_ptr<struct TSearchHandle> Handle;
};

// Starts a search for pattern (a folder, PathDelim, and a name with the
// wildcards * and ?). Entries whose attributes include hidden, system or
// directory are skipped unless attr holds that bit. On Windows the system's
// search decides what matches: its wildcard rules, which consult short names
// too. Elsewhere names match without regard to ASCII case, and a name
// matches when it does or when its short form does: the name with its
// extension cut to three characters, as Windows matches the short names it
// gives long extensions, so "*.doc" finds "a.docx" but not "a.doc.bak"; dot
// files count as hidden, and entries that are neither regular files nor
// directories (FIFOs, sockets, devices, dangling links) are never found.
// Returns 0 and fills rec with the first entry, or an error number.
int FindFirst(const String& pattern, int attr, TSearchRec& rec);
// The next entry: 0, or an error number when there is none.
int FindNext(TSearchRec& rec);
void FindClose(TSearchRec& rec);

// The folder separator of paths ("\" on Windows, "/" elsewhere), and every
// character that ends a path's folder part (on Windows a drive's ":" too).
extern const char PathDelim;
extern const char* const PathDelimiters;

// path made absolute against the current folder; an absolute one as it is.
String ExpandFileName(const String& path);

// What tells one file from another: the device and the inode.
struct TFileIdentity {
    bool Exists = false;
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    // Set where the file system numbers names rather than files (FUSE):
    // there two spellings of one file on a case-blind file system differ.
    bool NumberedByName = false;
    bool operator==(const TFileIdentity& other) const {
        return Exists == other.Exists && Device == other.Device && Inode == other.Inode;
    }
};

// The identity of the file path names, links followed; Exists is false
// when it names nothing.
TFileIdentity FileIdentity(const String& path);
// True when a and b name one existing file as the file system decides: the
// same device and inode or, where names are numbered (see above), spellings
// that the folders do not list as files of their own.
bool SameFile(const String& a, const String& b);
// SameFile for the entry the search found last, at path, and file, at
// filePath, looked up once for the whole search. Cheaper than SameFile.
bool FoundFileIs(const TSearchRec& rec, const String& path, const TFileIdentity& file, const String& filePath);

// True when path names an existing directory (links followed).
bool DirectoryExists(const String& path);
// Creates one directory; false when it cannot.
bool CreateDir(const String& path);
// Removes a file; false when there was none or it cannot be removed.
bool RemoveFile(const String& path);
// True when path names something other than a directory; a symbolic link
// counts as itself, wherever it points.
bool FileExists(const String& path);
// Gives a file a new name, never replacing anything already there; false
// when it cannot.
bool RenameFile(const String& from, const String& to);

// Whether a new file can be written in folder, as a file made there and
// removed at once shows, and the free space.
enum class TFolderWrite { Possible, Denied, Full };
TFolderWrite FolderWrite(const String& folder);
// True when the file can be opened for reading.
bool FileReadable(const String& path);
// True when another program holds the file open for itself: a lock file of
// LibreOffice beside it, or, on Windows, a file shared with no one.
bool FileHeldElsewhere(const String& path);
