#include "AbandonedRuns.h"
#include "ResultLockFile.h"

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

constexpr const char* EntryPrefix = "quirebind-run-";

Exception Failure(const String& what, int error) { return Exception(what + ": " + std::strerror(error)); }

String ReadAll(int fd) {
    String text;
    char buffer[4096];
    for (off_t at = 0;;) {
        const ssize_t n = pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return text;
        text.append(buffer, static_cast<size_t>(n));
        at += n;
    }
}

// True while path still names the file open at fd.
bool Names(const String& path, int fd) {
    struct stat held, named;
    return fstat(fd, &held) == 0 && lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

// The run's entry in the temporary folder: the result's path, in a file
// that the run holds locked while it lives (see AbandonedRuns.h).
class TRunEntry {
public:
    explicit TRunEntry(const String& result) {
        std::error_code error;
        path = std::filesystem::temp_directory_path(error).string() + "/" + EntryPrefix + "XXXXXX";
        fd = error ? -1 : mkostemp(path.data(), O_CLOEXEC);
        const String named = std::filesystem::absolute(result, error).string();
        if (fd >= 0 && (flock(fd, LOCK_EX) != 0 || write(fd, named.data(), named.size()) != static_cast<ssize_t>(named.size())))
            Remove();
    }
    ~TRunEntry() { Remove(); }
    TRunEntry(const TRunEntry&) = delete;
    TRunEntry& operator=(const TRunEntry&) = delete;

private:
    // Without an entry, what a killed run left is settled by the next run
    // or start, as it is where there are no watchers.
    void Remove() {
        if (fd < 0) return;
        unlink(path.c_str());
        close(fd);
        fd = -1;
    }
    String path;
    int fd = -1;
};

// An exclusive flock on the lock file. The process's descriptor is closed
// on exec, so no program it starts (an engine) holds the lock after it.
class TFileLock final : public TResultLock {
public:
    TFileLock(const String& result, String path, int fd)
        : path(std::move(path)), fd(fd), left(ParseRecord(ReadAll(fd))), entry(result) {}
    ~TFileLock() override {
        // Removed while still held: a process that opened it meanwhile finds
        // the name gone once it holds the lock, and opens afresh.
        unlink(path.c_str());
        close(fd);
    }
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

    TRunRecord Left() const override { return left; }

    // Written over the old record, then cut to length: a process killed
    // between the two leaves the new record whole (see RecordText).
    void Record(const TRunRecord& record) override {
        const String text = RecordText(record);
        if (pwrite(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()) ||
            ftruncate(fd, static_cast<off_t>(text.size())) != 0)
            throw Failure("cannot record the run in " + path, errno);
    }

private:
    const String path;
    const int fd;
    const TRunRecord left;
    const TRunEntry entry;
};

std::vector<String> Entries(const String& folder) {
    std::vector<String> names;
    DIR* listing = opendir(folder.c_str());
    if (!listing) return names;
    while (const dirent* found = readdir(listing))
        if (std::strncmp(found->d_name, EntryPrefix, std::strlen(EntryPrefix)) == 0) names.emplace_back(found->d_name);
    closedir(listing);
    return names;
}

// The result an entry names, once its run has ended; empty while the run
// lives, or for what is not an entry of this user's.
String EndedRunResult(const String& path, int fd) {
    struct stat status;
    if (fd < 0 || fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != getuid() ||
        flock(fd, LOCK_EX | LOCK_NB) != 0 || !Names(path, fd))
        return {};
    return ReadAll(fd);
}

}  // namespace

std::unique_ptr<TResultLock> LockResult(const String& result) {
    const String path = ResultLockPath(result);
    // Each round but the last lost the name to a run that ended meanwhile.
    for (int round = 0; round < 100; ++round) {
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) throw Failure("cannot open " + path, errno);
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            // A file system without locks excludes no run, as before there were locks.
            if (error == ENOLCK || error == EOPNOTSUPP) return std::make_unique<TFileLock>(result, path, fd);
            close(fd);
            if (error == EWOULDBLOCK) return nullptr;
            if (error != EINTR) throw Failure("cannot lock " + path, error);
            continue;
        }
        if (Names(path, fd)) return std::make_unique<TFileLock>(result, path, fd);
        // The run that held it removed it as it ended: take the name afresh.
        close(fd);
    }
    throw Exception("cannot hold " + path + ": it is replaced as fast as it is taken");
}

void SettleAbandonedRuns(const String& temp) {
    for (const String& name : Entries(temp)) {
        const String path = temp + "/" + name;
        const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        const String result = EndedRunResult(path, fd);
        if (!result.empty()) {
            try {
                if (const std::unique_ptr<TResultLock> lock = LockLeftResult(result)) SettleRun(result, lock->Left());
            } catch (const std::exception&) {
                // A folder gone or out of reach: the next run there settles it.
            }
            unlink(path.c_str());
        }
        if (fd >= 0) close(fd);
    }
}
