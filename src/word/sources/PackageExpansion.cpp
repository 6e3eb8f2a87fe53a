#include "sources/PackageExpansion.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

namespace {

constexpr uint64_t MiB = 1024 * 1024;
// Text and markup compress about tenfold, pictures hardly at all; a
// package of a document expands far less than this.
constexpr uint64_t ExpansionRatio = 64;
// A small package is held to this instead, so that a short document whose
// markup repeats itself still goes in.
constexpr uint64_t ExpansionFloor = 64 * MiB;
// The engine reads a part whole into memory.
constexpr uint64_t LargestPart = 512 * MiB;
// About 300,000 entries, far more than a document has parts.
constexpr uint64_t LargestDirectory = 16 * MiB;

constexpr size_t EndSize = 22, LocatorSize = 20, End64Size = 56, EntrySize = 46;
constexpr size_t LongestComment = 0xFFFF;

uint64_t Little(std::string_view bytes, size_t at, size_t width) {
    uint64_t value = 0;
    for (size_t i = width; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

bool Signed(std::string_view bytes, size_t at, const char* signature) {
    return bytes.size() >= at + 4 && bytes.substr(at, 4) == std::string_view(signature, 4);
}

class TReader {
public:
    explicit TReader(const String& path) : path(path), fd(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        if (fd < 0) throw Exception("cannot open " + path + ": " + std::strerror(errno));
    }
    ~TReader() { close(fd); }
    TReader(const TReader&) = delete;
    TReader& operator=(const TReader&) = delete;

    // Up to count bytes from at: fewer at the end of the file.
    String Read(uint64_t at, size_t count) const {
        String bytes(count, '\0');
        size_t got = 0;
        while (got < count) {
            const ssize_t n = pread(fd, bytes.data() + got, count - got, static_cast<off_t>(at + got));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) throw Exception("cannot read " + path + ": " + std::strerror(errno));
            if (n == 0) break;
            got += static_cast<size_t>(n);
        }
        bytes.resize(got);
        return bytes;
    }

private:
    const String path;
    const int fd;
};

struct TDirectory {
    uint64_t start, size;
};

// The central directory's place, from the record that ends the package,
// or the ZIP64 one before it, which has the sizes in full. As the engine's
// reader does, the directory is taken to end where that record starts, so
// that bytes put before the package change nothing.
std::optional<TDirectory> FindDirectory(const TReader& file, uint64_t size) {
    const uint64_t tailStart = size - std::min<uint64_t>(size, EndSize + LongestComment);
    const String tail = file.Read(tailStart, static_cast<size_t>(size - tailStart));
    const size_t end = tail.size() < EndSize ? String::npos : tail.rfind(String("PK\x05\x06", 4), tail.size() - EndSize);
    if (end == String::npos) return std::nullopt;
    uint64_t directoryEnd = tailStart + end, directorySize = Little(tail, end + 12, 4);
    const String locator = directoryEnd < LocatorSize ? String() : file.Read(directoryEnd - LocatorSize, LocatorSize);
    if (Signed(locator, 0, "PK\x06\x07")) {
        directoryEnd = Little(locator, 8, 8);
        if (directoryEnd > size) return std::nullopt;
        const String end64 = file.Read(directoryEnd, End64Size);
        if (end64.size() < End64Size || !Signed(end64, 0, "PK\x06\x06")) return std::nullopt;
        directorySize = Little(end64, 40, 8);
    }
    if (directorySize > directoryEnd) return std::nullopt;
    return TDirectory{directoryEnd - directorySize, directorySize};
}

// The size an entry expands to, from its ZIP64 extra field when its own
// field overflows.
std::optional<uint64_t> Expanded(std::string_view entry, size_t nameLength, size_t extraLength) {
    const uint64_t size = Little(entry, 24, 4);
    if (size != 0xFFFFFFFF) return size;
    const std::string_view extra = entry.substr(EntrySize + nameLength, extraLength);
    for (size_t at = 0; at + 4 <= extra.size();) {
        const uint64_t id = Little(extra, at, 2), length = Little(extra, at + 2, 2);
        if (id == 1 && length >= 8 && at + 12 <= extra.size()) return Little(extra, at + 4, 8);
        at += 4 + length;
    }
    return std::nullopt;
}

struct TExpansion {
    uint64_t total = 0, largest = 0;
    String largestName;
};

// What the entries of the directory expand to; nothing when they do not
// hold together.
std::optional<TExpansion> Sum(std::string_view directory) {
    TExpansion expansion;
    for (size_t at = 0; at < directory.size();) {
        if (directory.size() - at < EntrySize || !Signed(directory, at, "PK\x01\x02")) return std::nullopt;
        const size_t nameLength = Little(directory, at + 28, 2), extraLength = Little(directory, at + 30, 2),
                     length = EntrySize + nameLength + extraLength + Little(directory, at + 32, 2);
        if (directory.size() - at < length) return std::nullopt;
        const std::string_view entry = directory.substr(at, length);
        const std::optional<uint64_t> size = Expanded(entry, nameLength, extraLength);
        if (!size) return std::nullopt;
        if (__builtin_add_overflow(expansion.total, *size, &expansion.total)) expansion.total = UINT64_MAX;
        if (*size > expansion.largest) {
            expansion.largest = *size;
            expansion.largestName = String(entry.substr(EntrySize, nameLength));
        }
        at += length;
    }
    return expansion;
}

String InMiB(uint64_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / MiB);
    return text;
}

}  // namespace

void CheckPackageExpansion(const String& path, uint64_t size) {
    const TReader file(path);
    const std::optional<TDirectory> directory = FindDirectory(file, size);
    if (!directory) return;
    if (directory->size > LargestDirectory)
        throw Exception(path + " is a package whose directory of " + InMiB(directory->size) +
                        " lists more parts than any document has");
    const std::optional<TExpansion> expansion = Sum(file.Read(directory->start, static_cast<size_t>(directory->size)));
    if (!expansion) return;
    const uint64_t bound = std::max(ExpansionFloor, size > UINT64_MAX / ExpansionRatio ? UINT64_MAX : size * ExpansionRatio);
    if (expansion->largest > LargestPart)
        throw Exception(path + " is a package whose part " + expansion->largestName + " expands to " +
                        InMiB(expansion->largest) + ", past the " + InMiB(LargestPart) + " any one part may");
    if (expansion->total > bound)
        throw Exception(path + " is a package of " + InMiB(size) + " whose parts expand to " + InMiB(expansion->total) +
                        ", past the " + InMiB(bound) + " it may");
}
