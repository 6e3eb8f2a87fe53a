/*
 * Splits, joins and compares paths as text; only the comparisons and the folder test ask the file
 * system.
 */
#include "PathHelpers.h"

String FolderPart(const String& path) {
    const size_t slash = path.find_last_of(PathDelimiters);
    return slash == String::npos ? String() : path.substr(0, slash + 1);
}

String NamePart(const String& path) {
    const size_t slash = path.find_last_of(PathDelimiters);
    return slash == String::npos ? path : path.substr(slash + 1);
}

String ReplaceExt(const String& path, const String& ext) {
    // With "." in the set, the last hit decides: "a.b/c" stops at "/" and gets ext appended,
    // "a/b.c" stops at "." and is cut there.
    const size_t last = path.find_last_of(String(".") + PathDelimiters);
    if (last != String::npos && path[last] == '.') return path.substr(0, last) + ext;
    return path + ext;
}

bool PathsEqual(const String& a, const String& b) { return a == b || SameFile(a, b); }

bool PathsEqual(const TSearchRec& found, const String& a, const String& b, const TFileIdentity& bFile) {
    return a == b || FoundFileIs(found, a, bFile, b);
}

bool IsFolder(const String& path) { return DirectoryExists(path); }

String InFolder(const String& folder, const String& name) {
    if (folder.empty()) return name;
    // Trailing delimiters go first; "/" leaves nothing, so "/" with "x" gives "/x".
    const size_t end = folder.find_last_not_of(PathDelim);
    return (end == String::npos ? String() : folder.substr(0, end + 1)) + PathDelim + name;
}
