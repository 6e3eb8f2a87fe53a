#include "Leftovers.h"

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
    for (;;) {
        String path = parent + "/" + prefix + "XXXXXX";
        if (!mkdtemp(path.data())) throw Exception("cannot create a folder in " + parent + ": " + std::strerror(errno));
        TFolderLock lock(OpenFolder(path));
        if (lock.Fd() < 0 || flock(lock.Fd(), LOCK_SH) != 0)
            throw Exception("cannot hold " + path + ": " + std::strerror(errno));
        // Another process may have taken the new folder for left over
        // before it was held, and removed it.
        struct stat status;
        if (fstat(lock.Fd(), &status) == 0 && status.st_nlink > 0) return {path, std::move(lock)};
    }
}

bool RemoveIfAbandoned(const String& path, const std::function<void(const String&)>& beforeRemoving) {
    struct stat status;
    if (lstat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != getuid()) return false;
    const TFolderLock lock(OpenFolder(path));
    if (lock.Fd() < 0 || flock(lock.Fd(), LOCK_EX | LOCK_NB) != 0) return false;
    if (beforeRemoving) beforeRemoving(path);
    std::error_code ignored;
    return std::filesystem::remove_all(path, ignored) > 0;
}

void RemoveAbandoned(const String& parent, const String& prefix,
                     const std::function<void(const String&)>& beforeRemoving) {
    for (const String& name : Entries(parent, prefix)) RemoveIfAbandoned(parent + "/" + name, beforeRemoving);
}

void RemoveSocket(const String& path) {
    struct stat status;
    if (lstat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode) && status.st_uid == getuid())
        unlink(path.c_str());
}
