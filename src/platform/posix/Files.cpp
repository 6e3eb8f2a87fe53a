#include "Files.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

struct SearchHandle {
    DIR* dir = nullptr;
    String mask;
    int attr = 0;
    ~SearchHandle() {
        if (dir) closedir(dir);
    }
};

namespace {

char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Glob match of * and ? ('?' is one whole character), ASCII case ignored.
bool Matches(const char* mask, const char* name) {
    for (; *mask; ++mask) {
        if (*mask == '*') {
            for (const char* rest = name;; ++rest) {
                if (Matches(mask + 1, rest)) return true;
                if (!*rest) return false;
            }
        }
        if (!*name) return false;
        if (*mask == '?') {
            do ++name;
            while (IsContinuation(*name));
            continue;
        }
        if (Fold(*mask) != Fold(*name)) return false;
        ++name;
    }
    return !*name;
}

bool Wanted(const SearchHandle& search, const char* name) {
    if (!Matches(search.mask.c_str(), name)) return false;
    if (name[0] == '.' && !(search.attr & faHidden)) return false;
    struct stat st {};
    if (fstatat(dirfd(search.dir), name, &st, 0) != 0) return false;
    if (S_ISDIR(st.st_mode)) return (search.attr & faDirectory) != 0;
    return S_ISREG(st.st_mode);
}

}  // namespace

int FindFirst(const String& pattern, int attr, TSearchRec& rec) {
    const size_t slash = pattern.rfind('/');
    const String folder = slash == String::npos ? String(".") : pattern.substr(0, slash + 1);
    auto search = std::make_shared<SearchHandle>();
    search->mask = slash == String::npos ? pattern : pattern.substr(slash + 1);
    search->attr = attr;
    search->dir = opendir(folder.c_str());
    if (!search->dir) return errno;
    rec.Handle = std::move(search);
    const int result = FindNext(rec);
    if (result != 0) FindClose(rec);
    return result;
}

int FindNext(TSearchRec& rec) {
    if (!rec.Handle) return EBADF;
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(rec.Handle->dir);
        if (!entry) return errno ? errno : ENOENT;
        if (Wanted(*rec.Handle, entry->d_name)) {
            rec.Name = entry->d_name;
            return 0;
        }
    }
}

void FindClose(TSearchRec& rec) { rec.Handle.reset(); }

const char PathDelim = '/';
const char* const PathDelimiters = "/";

bool DirectoryExists(const String& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateDir(const String& path) { return mkdir(path.c_str(), 0777) == 0; }

bool RemoveFile(const String& path) { return unlink(path.c_str()) == 0; }
