// What engines leave in the temporary folders, and how to tell whose it is.
// Folders of ours in the temporary folder carry a shared lock (flock) of
// each process that uses them: the program, an engine and its watcher. The
// kernel drops the lock with the last of them, however they end, so a
// folder that nobody holds is known to be left over.
#pragma once

#include "SysUtils.h"

#include <functional>

class TFolderLock {
public:
    TFolderLock() = default;
    explicit TFolderLock(int fd) : fd(fd) {}
    ~TFolderLock();
    TFolderLock(TFolderLock&& other) noexcept : fd(other.fd) { other.fd = -1; }
    TFolderLock& operator=(TFolderLock&& other) noexcept;
    TFolderLock(const TFolderLock&) = delete;
    TFolderLock& operator=(const TFolderLock&) = delete;

    // The descriptor holding the lock, for a process that is to hold it too.
    int Fd() const { return fd; }

private:
    int fd = -1;
};

struct THeldFolder {
    String path;
    TFolderLock lock;
};

// A new folder (mode 0700) in parent named prefix and six random
// characters, held by this process and marked as held. Exception with the
// cause.
THeldFolder MakeHeldFolder(const String& parent, const String& prefix);

// Removes the folder at path, calling beforeRemoving with its path first,
// when it is a folder of this user marked as held and no process holds it;
// a symbolic link, another user's folder and one never held are left
// alone. True when it was removed.
bool RemoveIfAbandoned(const String& path, const std::function<void(const String&)>& beforeRemoving = {});

// Removes each folder in parent whose name starts with prefix that belongs
// to this user and that no process holds, as RemoveIfAbandoned does.
void RemoveAbandoned(const String& parent, const String& prefix,
                     const std::function<void(const String&)>& beforeRemoving = {});

// True while a process holds a folder in parent whose name starts with
// prefix, of this user's and marked as held.
bool AnyHeld(const String& parent, const String& prefix);

// Removes the socket at path, if it is one of this user's.
void RemoveSocket(const String& path);
