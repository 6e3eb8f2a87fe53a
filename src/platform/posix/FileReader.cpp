/*
 * Opens a file for reads at given offsets and turns system errors into EOSError. The constructor
 * accepts only a regular file and notes its size once, so later growth does not show in it. Reads
 * share the handle but no file position, so their order does not matter.
 */
#include "FileReader.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Not blocking, so that a FIFO put in a document's place cannot hold the
// opening up; only regular files are read.
TFileReader::TFileReader(const String& path)
    : path(path), handle(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {
    if (handle < 0) throw EOSError("open " + path, errno);
    struct stat status {};
    int error = 0;
    if (::fstat(static_cast<int>(handle), &status) != 0)
        error = errno;
    else if (S_ISDIR(status.st_mode))
        error = EISDIR;
    else if (!S_ISREG(status.st_mode))
        error = EINVAL;
    // The destructor does not run when a constructor throws, so the handle is closed here.
    if (error) {
        ::close(static_cast<int>(handle));
        throw EOSError("open " + path, error);
    }
    size = static_cast<std::uint64_t>(status.st_size);
}

TFileReader::~TFileReader() { ::close(static_cast<int>(handle)); }

size_t TFileReader::ReadAt(std::uint64_t offset, void* buffer, size_t count) const {
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(static_cast<int>(handle), static_cast<char*>(buffer) + done, count - done,
                                  static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw EOSError("read " + path, errno);
        // End of file: the caller sees it as a result smaller than count.
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return done;
}
