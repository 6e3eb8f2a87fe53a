// A file opened to be read at any offset, as a reader of its format needs.
#pragma once

#include "SysUtils.h"

#include <cstddef>
#include <cstdint>

class TFileReader {
public:
    // Opens path for reading; EOSError naming the path when it cannot. On
    // Windows others may go on reading the file but none may hold it open
    // for writing: a file that another program has open to change it cannot
    // be opened.
    explicit TFileReader(const String& path);
    ~TFileReader();
    TFileReader(const TFileReader&) = delete;
    TFileReader& operator=(const TFileReader&) = delete;

    std::uint64_t Size() const { return size; }
    // Reads up to count bytes at offset into buffer; fewer only at the end
    // of the file. EOSError when the system cannot read.
    size_t ReadAt(std::uint64_t offset, void* buffer, size_t count) const;

private:
    const String path;
    std::intptr_t handle;  // the system's handle or descriptor
    std::uint64_t size = 0;
};
