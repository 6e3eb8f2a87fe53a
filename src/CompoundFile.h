// A reader of the directory of an OLE2 compound file (the container of
// Word 97 and later documents and of encrypted OOXML packages): which
// streams its root storage holds, and the first bytes of one of them.
#pragma once

#include "FileReader.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// The file is not a compound file, or its structure is broken.
class ECompoundFileError : public Exception {
public:
    using Exception::Exception;
};

class TCompoundFile {
public:
    // True when the file starts with the compound file signature.
    static bool HasSignature(const TFileReader& file);

    // Reads the header and the directory; ECompoundFileError when they are
    // not those of a compound file.
    explicit TCompoundFile(const TFileReader& file);

    // Whether the root storage holds a stream of that name (ASCII, letter
    // case ignored as the format does).
    bool HasRootStream(std::string_view name) const;
    // Up to count bytes (at most 64) from the start of the root storage's
    // stream of that name; empty when there is no such stream.
    std::vector<std::uint8_t> RootStreamStart(std::string_view name, size_t count) const;

private:
    struct TEntry {
        std::u16string Name;
        std::uint8_t Type;
        std::uint32_t Left, Right, Child, Start;
        std::uint64_t Size;
    };

    std::uint32_t NextSector(std::uint32_t sector) const;
    std::uint64_t SectorOffset(std::uint32_t sector) const;
    void ReadSector(std::uint32_t sector, std::vector<std::uint8_t>& bytes) const;
    void ReadFatSectors(const std::vector<std::uint8_t>& header);
    void ReadDirectory(std::uint32_t first);
    std::optional<TEntry> RootStream(std::string_view name) const;

    const TFileReader& file;
    unsigned sectorShift = 9;
    std::uint32_t miniCutoff = 4096;
    std::vector<std::uint32_t> fatSectors;
    std::vector<TEntry> entries;
};
