// The layout read here is the compound file format's: a 512-byte header,
// sectors of 512 (version 3) or 4096 bytes (version 4) chained through the
// file allocation table, the directory a chain of 128-byte entries whose
// root storage's children form a binary tree, and streams shorter than the
// cutoff kept in 64-byte sectors of the root's mini stream.
#include "CompoundFile.h"

#include "TextBytes.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<std::uint8_t, 8> Signature = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr size_t HeaderSize = 512;
constexpr size_t HeaderFatSectors = 109;
constexpr size_t EntrySize = 128;
constexpr unsigned MiniSectorShift = 6;
// Larger numbers are marks, such as the end of a chain, and not places in the file.
// ReadDirectory's loop ends on them and SectorOffset refuses them.
constexpr std::uint32_t MaxRegularSector = 0xFFFFFFFA;
constexpr std::uint32_t NoStream = 0xFFFFFFFF;
constexpr std::uint8_t StreamType = 2;
constexpr std::uint8_t RootType = 5;

// Little-endian, whatever the machine: the bytes FE FF give 0xFFFE. Nothing checks the range, so
// the caller must make sure that at + 1 is inside b.
std::uint16_t U16(const std::vector<std::uint8_t>& b, size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
std::uint32_t U32(const std::vector<std::uint8_t>& b, size_t at) {
    return static_cast<std::uint32_t>(U16(b, at)) | static_cast<std::uint32_t>(U16(b, at + 2)) << 16;
}

[[noreturn]] void Broken(const String& what) { throw ECompoundFileError("broken compound file: " + what); }

// Ignores the case of ASCII letters only. The test against 0x80 comes before the cast, which would
// otherwise cut U+0157 down to 0x57 and take it for a W.
bool NameIs(const std::u16string& name, std::string_view wanted) {
    return name.size() == wanted.size() && std::equal(name.begin(), name.end(), wanted.begin(), [](char16_t a, char b) {
               return a < 0x80 && AsciiLower(static_cast<char>(a)) == AsciiLower(b);
           });
}

}  // namespace

bool TCompoundFile::HasSignature(const TFileReader& file) {
    std::array<std::uint8_t, Signature.size()> start{};
    return file.ReadAt(0, start.data(), start.size()) == start.size() && start == Signature;
}

// The order matters: sectorShift is needed to find any sector, and the allocation table must be
// listed before ReadDirectory can follow a chain through it.
TCompoundFile::TCompoundFile(const TFileReader& file) : file(file) {
    if (!HasSignature(file)) throw ECompoundFileError("not a compound file");
    std::vector<std::uint8_t> header(HeaderSize);
    if (file.ReadAt(0, header.data(), header.size()) != header.size()) Broken("short header");
    const std::uint16_t version = U16(header, 0x1A);
    sectorShift = U16(header, 0x1E);
    // Ties the shift to the version, 9 for 512 bytes or 12 for 4096, so the later shifts and
    // divisions can rely on one of these two values.
    if (U16(header, 0x1C) != 0xFFFE || !((version == 3 && sectorShift == 9) || (version == 4 && sectorShift == 12)) ||
        U16(header, 0x20) != MiniSectorShift)
        Broken("unknown version or sector size");
    miniCutoff = U32(header, 0x38);
    ReadFatSectors(header);
    ReadDirectory(U32(header, 0x30));
}

// The sectors of the allocation table: the first 109 listed in the header,
// the rest in a chain of sectors whose last entry links the next.
void TCompoundFile::ReadFatSectors(const std::vector<std::uint8_t>& header) {
    const std::uint64_t count = U32(header, 0x2C);
    // Bounds the count before it drives the loops below, as a damaged header could claim billions.
    // A file of 1 MiB with 512-byte sectors can hold 2048 at most.
    if (count > file.Size() >> sectorShift) Broken("more allocation sectors than the file holds");
    for (size_t i = 0; i < HeaderFatSectors && fatSectors.size() < count; ++i) fatSectors.push_back(U32(header, 0x4C + 4 * i));
    const size_t perSector = (size_t{1} << sectorShift) / 4;
    std::vector<std::uint8_t> sector;
    // The count ends this loop, not an end mark, and each pass adds entries, so even a chain that
    // loops comes to an end. With 512-byte sectors a pass adds up to 127 and the 128th number is
    // the link: a count of 300 takes 109 from the header, then 127, then 64.
    for (std::uint32_t next = U32(header, 0x44); fatSectors.size() < count;) {
        ReadSector(next, sector);
        for (size_t i = 0; i + 1 < perSector && fatSectors.size() < count; ++i) fatSectors.push_back(U32(sector, 4 * i));
        next = U32(sector, 4 * (perSector - 1));
    }
}

std::uint64_t TCompoundFile::SectorOffset(std::uint32_t sector) const {
    // The header takes up the place of one whole sector, hence the 1 added: with 512-byte sectors,
    // sector 3 starts at 2048. The sum is made in 64 bits so that large numbers do not wrap.
    const std::uint64_t offset = (std::uint64_t{sector} + 1) << sectorShift;
    if (sector > MaxRegularSector || offset >= file.Size()) Broken("sector " + std::to_string(sector) + " out of the file");
    return offset;
}

// A sector cut short by the end of the file reads as zeros past it.
void TCompoundFile::ReadSector(std::uint32_t sector, std::vector<std::uint8_t>& bytes) const {
    bytes.assign(size_t{1} << sectorShift, 0);
    file.ReadAt(SectorOffset(sector), bytes.data(), bytes.size());
}

// Looks up one link in the allocation table, reading just its four bytes. With 128 links to a
// sector, the link of sector 300 is number 44 in the table's sector fatSectors[2]. The result may
// be an end mark, which the caller has to expect.
std::uint32_t TCompoundFile::NextSector(std::uint32_t sector) const {
    const size_t perSector = (size_t{1} << sectorShift) / 4;
    if (sector / perSector >= fatSectors.size()) Broken("sector " + std::to_string(sector) + " not in the allocation table");
    std::array<std::uint8_t, 4> b{};
    file.ReadAt(SectorOffset(fatSectors[sector / perSector]) + 4 * (sector % perSector), b.data(), b.size());
    // The top byte is widened before its shift, since as an int a value from 0x80 up would run
    // into the sign bit.
    return static_cast<std::uint32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24);
}

void TCompoundFile::ReadDirectory(std::uint32_t first) {
    const std::uint64_t sectors = file.Size() >> sectorShift;
    std::vector<std::uint8_t> bytes;
    std::uint64_t steps = 0;
    for (std::uint32_t sector = first; sector <= MaxRegularSector; sector = NextSector(sector)) {
        // A chain that visits no sector twice cannot have more steps than the file has sectors, so
        // a longer one must loop.
        if (++steps > sectors) Broken("the directory's chain loops");
        ReadSector(sector, bytes);
        for (size_t at = 0; at + EntrySize <= bytes.size(); at += EntrySize) {
            TEntry entry;
            // The stored length is in bytes and includes the closing zero: 26 bytes make 13 units,
            // of which the loop copies 12. The limit of 32 keeps a wrong length from reading past
            // the name's 64-byte field, and a length of 0 copies nothing.
            const size_t length = std::min<size_t>(U16(bytes, at + 0x40) / 2, 32);
            for (size_t i = 0; i + 1 < length; ++i) entry.Name += static_cast<char16_t>(U16(bytes, at + 2 * i));
            entry.Type = bytes[at + 0x42];
            entry.Left = U32(bytes, at + 0x44);
            entry.Right = U32(bytes, at + 0x48);
            entry.Child = U32(bytes, at + 0x4C);
            entry.Start = U32(bytes, at + 0x74);
            // Version 3 files may leave garbage in the size's high half.
            entry.Size = U32(bytes, at + 0x78) | (sectorShift == 9 ? 0 : std::uint64_t{U32(bytes, at + 0x7C)} << 32);
            // Entries of every type are kept, unused ones too, because Left, Right and Child are
            // indexes into this list.
            entries.push_back(std::move(entry));
        }
    }
    if (entries.empty() || entries[0].Type != RootType) Broken("no root storage");
}

// Walks the whole tree of the root's children without relying on its sort order, so a badly
// ordered directory still gives up its streams. It does not follow the Child of the entries it
// meets, so streams inside nested storages are not found.
std::optional<TCompoundFile::TEntry> TCompoundFile::RootStream(std::string_view name) const {
    std::vector<bool> seen(entries.size());
    std::vector<std::uint32_t> pending{entries[0].Child};
    while (!pending.empty()) {
        const std::uint32_t index = pending.back();
        pending.pop_back();
        if (index == NoStream) continue;
        // An index met twice means a loop or a shared branch; without this test a loop would keep
        // the walk going for ever.
        if (index >= entries.size() || seen[index]) Broken("the directory's tree is not a tree");
        seen[index] = true;
        const TEntry& entry = entries[index];
        if (entry.Type == StreamType && NameIs(entry.Name, name)) return entry;
        pending.push_back(entry.Left);
        pending.push_back(entry.Right);
    }
    return std::nullopt;
}

bool TCompoundFile::HasRootStream(std::string_view name) const { return RootStream(name).has_value(); }

// Gives at most 64 bytes, whatever count asks for: that is one mini sector, so the start of a
// stream lies in one piece and its own chain need not be followed. A missing stream and an empty
// one can both give an empty result; HasRootStream tells them apart.
std::vector<std::uint8_t> TCompoundFile::RootStreamStart(std::string_view name, size_t count) const {
    const auto entry = RootStream(name);
    if (!entry) return {};
    std::vector<std::uint8_t> bytes(static_cast<size_t>(std::min<std::uint64_t>({count, entry->Size, 64})));
    std::uint64_t offset = 0;
    if (entry->Size >= miniCutoff) {
        offset = SectorOffset(entry->Start);
    } else {
        // The mini sector's place in the chain of the root's mini stream.
        const std::uint64_t inMiniStream = std::uint64_t{entry->Start} << MiniSectorShift;
        std::uint32_t sector = entries[0].Start;
        // Mini sector 21 starts at byte 1344 of the mini stream. With 512-byte sectors that is 2
        // steps along the root's chain and then 320 bytes into the sector reached.
        for (std::uint64_t step = inMiniStream >> sectorShift; step > 0; --step) {
            // The steps count down, so the first pass already tests the largest number and an
            // impossible start is refused before any link is read.
            if (step > file.Size() >> sectorShift) Broken("mini sector " + std::to_string(entry->Start) + " out of the file");
            sector = NextSector(sector);
        }
        offset = SectorOffset(sector) + (inMiniStream & ((std::uint64_t{1} << sectorShift) - 1));
    }
    if (file.ReadAt(offset, bytes.data(), bytes.size()) != bytes.size()) Broken("stream " + String(name) + " cut short");
    return bytes;
}
