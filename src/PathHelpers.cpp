#include "PathHelpers.h"

#include "Files.h"

String FolderPart(const String& path) {
    const size_t slash = path.find_last_of(PathDelimiters);
    return slash == String::npos ? String() : path.substr(0, slash + 1);
}

String NamePart(const String& path) {
    const size_t slash = path.find_last_of(PathDelimiters);
    return slash == String::npos ? path : path.substr(slash + 1);
}

String ReplaceExt(const String& path, const String& ext) {
    const size_t last = path.find_last_of(String(".") + PathDelimiters);
    if (last != String::npos && path[last] == '.') return path.substr(0, last) + ext;
    return path + ext;
}

bool PathsEqual(const String& a, const String& b) { return AnsiLowerCase(a) == AnsiLowerCase(b); }

bool IsFolder(const String& path) { return DirectoryExists(path); }
