#include "ResultLockFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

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

// An exclusive flock on the lock file. The process's descriptor is closed
// on exec, so no program it starts (an engine) holds the lock after it.
class TFileLock final : public TResultLock {
public:
    TFileLock(String path, int fd) : path(std::move(path)), fd(fd), left(ParseRecord(ReadAll(fd))) {}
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
            throw EOSError("cannot record the run in " + path, errno);
    }

private:
    const String path;
    const int fd;
    const TRunRecord left;
};

bool Names(const String& path, int fd) {
    struct stat held, named;
    return fstat(fd, &held) == 0 && lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

}  // namespace

std::unique_ptr<TResultLock> LockResult(const String& result) {
    const String path = ResultLockPath(result);
    for (;;) {
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) throw EOSError("cannot open " + path, errno);
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            // A file system without locks excludes no run, as before there were locks.
            if (error == ENOLCK || error == EOPNOTSUPP) return std::make_unique<TFileLock>(path, fd);
            close(fd);
            if (error == EWOULDBLOCK) return nullptr;
            if (error != EINTR) throw EOSError("cannot lock " + path, error);
            continue;
        }
        if (Names(path, fd)) return std::make_unique<TFileLock>(path, fd);
        // The run that held it removed it as it ended: take the name afresh.
        close(fd);
    }
}
