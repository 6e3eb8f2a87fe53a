#include "engine/HeldFolders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

// Written into a folder once it is held: only a folder with it is ever
// taken for left over, so that a folder of another program, or one that an
// earlier version made and may still be using, is never removed.
constexpr const char* HeldMark = "quirebind-held";

int OpenFolder(const String& path) { return open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); }

std::vector<String> Entries(const String& parent, const String& prefix) {
    std::vector<String> names;
    DIR* folder = opendir(parent.c_str());
    if (!folder) return names;
    while (const dirent* entry = readdir(folder))
        if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0) names.emplace_back(entry->d_name);
    closedir(folder);
    return names;
}

}  // namespace

TFolderLock::~TFolderLock() {
    if (fd >= 0) close(fd);
}

TFolderLock& TFolderLock::operator=(TFolderLock&& other) noexcept {
    if (this != &other) {
        if (fd >= 0) close(fd);
        fd = other.fd;
        other.fd = -1;
    }
    return *this;
}

THeldFolder MakeHeldFolder(const String& parent, const String& prefix) {
    String path = parent + "/" + prefix + "XXXXXX";
    if (!mkdtemp(path.data())) throw Exception("cannot create a folder in " + parent + ": " + std::strerror(errno));
    TFolderLock lock(OpenFolder(path));
    const int mark = lock.Fd() < 0 || flock(lock.Fd(), LOCK_SH) != 0
                         ? -1
                         : openat(lock.Fd(), HeldMark, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (mark < 0) {
        const int error = errno;
        rmdir(path.c_str());
        throw Exception("cannot hold " + path + ": " + std::strerror(error));
    }
    close(mark);
    return {path, std::move(lock)};
}

namespace {

// The folder at path open, when it is a folder of this user's marked as
// held; else no descriptor. A symbolic link is no folder here.
TFolderLock OpenHeldFolder(const String& path) {
    struct stat status, mark;
    if (lstat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != getuid()) return {};
    TFolderLock lock(OpenFolder(path));
    if (lock.Fd() < 0 || fstatat(lock.Fd(), HeldMark, &mark, AT_SYMLINK_NOFOLLOW) != 0) return {};
    return lock;
}

bool HeldByAnother(const TFolderLock& lock) { return flock(lock.Fd(), LOCK_EX | LOCK_NB) != 0; }

}  // namespace

bool RemoveIfAbandoned(const String& path, const std::function<void(const String&)>& beforeRemoving) {
    const TFolderLock lock = OpenHeldFolder(path);
    if (lock.Fd() < 0 || HeldByAnother(lock)) return false;
    if (beforeRemoving) beforeRemoving(path);
    std::error_code ignored;
    return std::filesystem::remove_all(path, ignored) > 0;
}

void RemoveAbandoned(const String& parent, const String& prefix,
                     const std::function<void(const String&)>& beforeRemoving) {
    for (const String& name : Entries(parent, prefix)) RemoveIfAbandoned(parent + "/" + name, beforeRemoving);
}

bool AnyHeld(const String& parent, const String& prefix) {
    for (const String& name : Entries(parent, prefix)) {
        const TFolderLock lock = OpenHeldFolder(parent + "/" + name);
        if (lock.Fd() >= 0 && HeldByAnother(lock)) return true;
    }
    return false;
}

void RemoveSocket(const String& path) {
    struct stat status;
    if (lstat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode) && status.st_uid == getuid())
        unlink(path.c_str());
}
