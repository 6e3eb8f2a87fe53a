#include "FileReader.h"

#include "WideText.h"

#include <windows.h>

#include <algorithm>

namespace {

HANDLE Native(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

// Sharing reading only is what refuses a file that a program holds open
// for writing (as Word holds the documents it has open).
TFileReader::TFileReader(const String& path)
    : path(path),
      handle(reinterpret_cast<std::intptr_t>(CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))) {
    if (Native(handle) == INVALID_HANDLE_VALUE) throw EOSError("open " + path, static_cast<int>(GetLastError()));
    LARGE_INTEGER length{};
    if (!GetFileSizeEx(Native(handle), &length)) {
        const DWORD error = GetLastError();
        CloseHandle(Native(handle));
        throw EOSError("open " + path, static_cast<int>(error));
    }
    size = static_cast<std::uint64_t>(length.QuadPart);
}

TFileReader::~TFileReader() { CloseHandle(Native(handle)); }

size_t TFileReader::ReadAt(std::uint64_t offset, void* buffer, size_t count) const {
    size_t done = 0;
    while (done < count) {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset + done);
        at.OffsetHigh = static_cast<DWORD>((offset + done) >> 32);
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(count - done, 1u << 30));
        DWORD n = 0;
        if (!ReadFile(Native(handle), static_cast<char*>(buffer) + done, chunk, &n, &at)) {
            const DWORD error = GetLastError();
            if (error == ERROR_HANDLE_EOF) break;
            throw EOSError("read " + path, static_cast<int>(error));
        }
        if (n == 0) break;
        done += n;
    }
    return done;
}
