/*
 * Switches one layout option of a Word 97 file by changing a single bit in two places of an
 * otherwise identical copy. The file is read whole, and TCompound follows the container's sector
 * chains to find a stream, giving the file offsets of its bytes instead of their contents. Through
 * those offsets CopyWithOption reads the stream with At and then changes the flags in the same
 * buffer, so no sector moves and no table needs rewriting. Whatever fails a check on the way
 * returns false before the target is opened.
 */
#include "DopOptions.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::uint32_t EndOfChain = 0xFFFFFFFA;  // this and above mark no sector

// A compound file read whole: where each byte of a stream lies in it.
class TCompound {
public:
    explicit TCompound(std::vector<std::uint8_t>& bytes) : bytes(bytes) {
        if (!Valid()) return;
        shift = U16(0x1E);
        std::vector<std::uint32_t> fatSectors;
        // The header has room for 109 numbers of table sectors; 0x2C holds how many there are in
        // all.
        for (std::uint32_t k = 0; k < 109 && fatSectors.size() < U32(0x2C); ++k) fatSectors.push_back(U32(0x4C + 4 * k));
        // Further numbers lie in chained sectors whose last entry links to the next one: of the
        // 128 entries in 512 bytes, 127 are numbers.
        for (std::uint32_t difat = U32(0x44); difat < EndOfChain && fatSectors.size() < U32(0x2C);) {
            const std::uint64_t at = Offset(difat);
            for (std::uint32_t k = 0; k + 1 < Size() / 4 && fatSectors.size() < U32(0x2C); ++k) fatSectors.push_back(U32(at + 4 * k));
            difat = U32(at + Size() - 4);
        }
        // The main table must be complete first, as Chain walks it to find the small table and the
        // directory.
        for (std::uint32_t sector : fatSectors)
            for (std::uint32_t k = 0; k < Size() / 4; ++k) fat.push_back(U32(Offset(sector) + 4 * k));
        for (std::uint32_t sector : Chain(U32(0x3C), fat))
            for (std::uint32_t k = 0; k < Size() / 4; ++k) miniFat.push_back(U32(Offset(sector) + 4 * k));
        for (std::uint32_t sector : Chain(U32(0x30), fat))
            for (std::uint32_t k = 0; k < Size() / 128; ++k) directory.push_back(Offset(sector) + 128 * k);
    }
    bool Valid() const { return bytes.size() > 512 && !std::memcmp(bytes.data(), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8); }
    // The file offsets of the bytes of the root stream named name.
    std::optional<std::vector<std::uint64_t>> Stream(const std::u16string& name) const {
        for (std::uint64_t entry : directory) {
            // The length at 64 counts bytes with the closing null: 14 for "1Table" gives 7 units,
            // less one is 6. The max keeps a zero length from going negative.
            const std::u16string found(reinterpret_cast<const char16_t*>(&bytes[entry]), std::max(U16(entry + 64) / 2, 1) - 1);
            if (found != name) continue;
            const std::uint32_t start = U32(entry + 116), size = U32(entry + 120);
            std::vector<std::uint64_t> offsets;
            // Streams below the size at 0x38 lie in 64-byte pieces inside the root entry's stream.
            // The root itself is read by full sectors whatever its size, which also ends the
            // recursion below.
            if (size >= U32(0x38) || name == u"Root Entry") {
                for (std::uint32_t sector : Chain(start, fat))
                    for (std::uint32_t k = 0; k < Size(); ++k) offsets.push_back(Offset(sector) + k);
            } else {
                const std::vector<std::uint64_t> mini = *Stream(u"Root Entry");
                for (std::uint32_t sector : Chain(start, miniFat))
                    for (std::uint32_t k = 0; k < 64; ++k) offsets.push_back(mini.at(64 * sector + k));
            }
            // Chains give whole sectors, so the tail past size is cut; a chain too short for size
            // counts as no stream.
            if (offsets.size() < size) return std::nullopt;
            offsets.resize(size);
            return offsets;
        }
        return std::nullopt;
    }

private:
    std::uint32_t Size() const { return 1u << shift; }
    // The header takes the first sector's place: with a shift of 9, sector 0 starts at byte 512.
    std::uint64_t Offset(std::uint32_t sector) const { return (static_cast<std::uint64_t>(sector) + 1) << shift; }
    std::uint16_t U16(std::uint64_t at) const { return static_cast<std::uint16_t>(bytes.at(at) | bytes.at(at + 1) << 8); }
    std::uint32_t U32(std::uint64_t at) const { return U16(at) | static_cast<std::uint32_t>(U16(at + 2)) << 16; }
    std::vector<std::uint32_t> Chain(std::uint32_t sector, const std::vector<std::uint32_t>& table) const {
        std::vector<std::uint32_t> chain;
        // The bound on the chain's length ends one that loops back on itself.
        for (; sector < EndOfChain && sector < table.size() && chain.size() <= table.size(); sector = table[sector])
            chain.push_back(sector);
        return chain;
    }

    std::vector<std::uint8_t>& bytes;
    unsigned shift = 9;
    std::vector<std::uint32_t> fat, miniFat;
    std::vector<std::uint64_t> directory;
};

// Looks up each of the four little-endian bytes by its own offset, since neighbours in a stream
// may lie in sectors far apart in the file.
std::uint32_t At(const std::vector<std::uint8_t>& bytes, const std::vector<std::uint64_t>& stream, size_t at) {
    std::uint32_t value = 0;
    for (size_t k = 0; k < 4; ++k) value |= static_cast<std::uint32_t>(bytes.at(stream.at(at + k))) << (8 * k);
    return value;
}

}  // namespace

bool CopyWithOption(const std::filesystem::path& from, const std::filesystem::path& to, TDopOption option, bool on) {
    std::ifstream in(from, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const TCompound file(bytes);
    if (!file.Valid()) return false;
    const auto word = file.Stream(u"WordDocument");
    // The file information block: a Word 97 one, and which table stream holds the DOP.
    if (!word || word->size() < 0x19A || (At(bytes, *word, 0) & 0xFFFF) != 0xA5EC) return false;
    const auto table = file.Stream(At(bytes, *word, 0x0A) & 0x0200 ? u"1Table" : u"0Table");
    const std::uint32_t dop = At(bytes, *word, 0x192), length = At(bytes, *word, 0x196);
    // The last byte changed below is 508 + 3 = 511, so the DOP must be at least 512 bytes long.
    if (!table || length <= 511 || dop + length > table->size()) return false;
    // In the compatibility options, as the DOP holds them for Word 97 (at
    // 84) and again for later Words (at 508): fUsePrinterMetrics their top
    // bit, fNoLeading their bit 19.
    const auto [byte, mask] = option == TDopOption::PrinterMetrics ? std::pair(3u, 0x80u) : std::pair(2u, 0x08u);
    for (size_t at : {84u + byte, 508u + byte}) {
        std::uint8_t& flags = bytes[table->at(dop + at)];
        flags = static_cast<std::uint8_t>(on ? flags | mask : flags & ~mask);
    }
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Flushing here lets a failed write show in the result.
    return static_cast<bool>(out.flush());
}
