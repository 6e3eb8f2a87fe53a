#include "Files.h"

#include "DocumentNames.h"
#include "NameMatch.h"

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

struct TSearchHandle {
    DIR* dir = nullptr;
    String mask;
    int attr = 0;
    // The last entry found as readdir told it: its inode, and whether the
    // folder said outright that it is a regular file.
    ino_t inode = 0;
    bool plainFile = false;
    ~TSearchHandle() {
        if (dir) closedir(dir);
    }
};

namespace {

// Regular files and, where the mask asks for them, directories; links are
// followed. Most file systems give the type with the entry, which spares a
// look-up per entry.
bool Wanted(TSearchHandle& search, const dirent& entry) {
    const char* name = entry.d_name;
    if (!NameMatches(search.mask.c_str(), name)) return false;
    if (name[0] == '.' && !(search.attr & faHidden)) return false;
    search.inode = entry.d_ino;
    search.plainFile = entry.d_type == DT_REG;
    if (entry.d_type == DT_REG) return true;
    if (entry.d_type == DT_DIR) return (search.attr & faDirectory) != 0;
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return false;
    struct stat st {};
    if (fstatat(dirfd(search.dir), name, &st, 0) != 0) return false;
    if (S_ISDIR(st.st_mode)) return (search.attr & faDirectory) != 0;
    return S_ISREG(st.st_mode);
}

constexpr long FuseMagic = 0x65735546;

TFileIdentity IdentityOf(const struct stat& st, const char* path) {
    struct statfs fs {};
    const bool fuse = statfs(path, &fs) == 0 && fs.f_type == FuseMagic;
    return {true, st.st_dev, st.st_ino, fuse};
}

std::vector<String> Components(const String& path) {
    std::vector<String> parts;
    for (size_t at = 0; at <= path.size();) {
        const size_t slash = std::min(path.find('/', at), path.size());
        parts.push_back(path.substr(at, slash - at));
        at = slash + 1;
    }
    return parts;
}

bool Lists(const String& folder, const String& name) {
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return false;
    bool listed = false;
    while (const dirent* entry = readdir(dir))
        if (name == entry->d_name) listed = true;
    closedir(dir);
    return listed;
}

// Two existing paths spelled apart name one file unless, where they differ,
// each spelling is an entry of its own in the folder above it: a file
// system that finds a name it does not list has matched it without regard
// to letter case.
bool SpellingsOfOneFile(const String& a, const String& b) {
    const std::vector<String> aParts = Components(a), bParts = Components(b);
    if (aParts.size() != bParts.size()) return false;
    String folder;
    for (size_t i = 0; i < aParts.size(); ++i) {
        if (aParts[i] != bParts[i] && Lists(folder, aParts[i]) && Lists(folder, bParts[i])) return false;
        folder += aParts[i] + "/";
    }
    return true;
}

// A cheap first test of SpellingsOfOneFile for names of a folder: the same
// number of characters and the same ASCII letters in any case.
bool AlikeButForCase(const String& a, const String& b) {
    if (Utf8Length(a) != Utf8Length(b) || a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const bool ascii = static_cast<unsigned char>(a[i]) < 0x80 && static_cast<unsigned char>(b[i]) < 0x80;
        if (ascii && AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    }
    return true;
}

String NameOf(const String& path) { return path.substr(path.rfind('/') + 1); }

}  // namespace

int FindFirst(const String& pattern, int attr, TSearchRec& rec) {
    const size_t slash = pattern.rfind('/');
    const String folder = slash == String::npos ? String(".") : pattern.substr(0, slash + 1);
    auto search = std::make_shared<TSearchHandle>();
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
        if (Wanted(*rec.Handle, *entry)) {
            rec.Name = entry->d_name;
            return 0;
        }
    }
}

void FindClose(TSearchRec& rec) { rec.Handle.reset(); }

const char PathDelim = '/';
const char* const PathDelimiters = "/";

TFileIdentity FileIdentity(const String& path) {
    struct stat st {};
    if (path.empty() || stat(path.c_str(), &st) != 0) return {};
    return IdentityOf(st, path.c_str());
}

bool SameFile(const String& a, const String& b) {
    const TFileIdentity aFile = FileIdentity(a), bFile = FileIdentity(b);
    if (!aFile.Exists || !bFile.Exists) return false;
    if (aFile == bFile) return true;
    return aFile.NumberedByName && bFile.NumberedByName && aFile.Device == bFile.Device && SpellingsOfOneFile(a, b);
}

// A regular file's entry carries the inode that stat reports, so only an
// entry with the file's inode (or one the folder did not type) is looked up;
// where names are numbered, only a name that may be another spelling.
bool FoundFileIs(const TSearchRec& rec, const String& path, const TFileIdentity& file, const String& filePath) {
    if (!rec.Handle || !file.Exists) return false;
    const TSearchHandle& search = *rec.Handle;
    if (file.NumberedByName) return AlikeButForCase(rec.Name, NameOf(filePath)) && SameFile(path, filePath);
    if (search.plainFile && search.inode != file.Inode) return false;
    struct stat st {};
    return fstatat(dirfd(search.dir), rec.Name.c_str(), &st, 0) == 0 && st.st_dev == file.Device &&
           st.st_ino == file.Inode;
}

TFolderWrite FolderWrite(const String& folder) {
    String probe = folder + (folder.ends_with('/') ? "" : "/") + ".quirebind-probe-XXXXXX";
    const int file = mkstemp(probe.data());
    if (file < 0) return errno == ENOSPC || errno == EDQUOT ? TFolderWrite::Full : TFolderWrite::Denied;
    close(file);
    unlink(probe.c_str());
    struct statvfs space;
    if (statvfs(folder.c_str(), &space) == 0 && space.f_bavail == 0) return TFolderWrite::Full;
    return TFolderWrite::Possible;
}

bool FileReadable(const String& path) {
    // Not held up by a FIFO that has no writer.
    const int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) return false;
    close(file);
    return true;
}

bool FileHeldElsewhere(const String& path) {
    const size_t slash = path.rfind('/');
    const String folder = slash == String::npos ? String() : path.substr(0, slash + 1);
    return FileExists(folder + OfficeLockName(path.substr(slash + 1)));
}

String ExpandFileName(const String& path) {
    if (path.starts_with('/')) return path;
    const std::unique_ptr<char, decltype(&free)> folder(getcwd(nullptr, 0), &free);
    if (!folder) throw EOSError("getcwd", errno);
    return String(folder.get()) + "/" + path;
}

bool DirectoryExists(const String& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateDir(const String& path) { return mkdir(path.c_str(), 0777) == 0; }

bool RemoveFile(const String& path) { return unlink(path.c_str()) == 0; }

bool FileExists(const String& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool RenameFile(const String& from, const String& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL) return false;
    // A file system without the no-replace flag: the gap between the test
    // and the rename is as narrow as it gets there.
    struct stat st {};
    return lstat(to.c_str(), &st) != 0 && errno == ENOENT && rename(from.c_str(), to.c_str()) == 0;
}
