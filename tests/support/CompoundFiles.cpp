#include "CompoundFiles.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace {

constexpr std::uint32_t FatSect = 0xFFFFFFFD;
constexpr std::uint32_t EndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t Free = 0xFFFFFFFF;
constexpr size_t Sector = 512;
constexpr size_t MiniSector = 64;

void Put16(std::string& b, size_t at, std::uint32_t v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8 & 0xFF);
}
void Put32(std::string& b, size_t at, std::uint32_t v) {
    Put16(b, at, v & 0xFFFF);
    Put16(b, at + 2, v >> 16);
}

// A 128-byte directory entry, a node of a red-black tree.
std::string Entry(const std::string& name, std::uint8_t type, bool black, std::uint32_t left, std::uint32_t right,
                  std::uint32_t child, std::uint32_t start, std::uint32_t size) {
    std::string e(128, '\0');
    for (size_t i = 0; i < name.size(); ++i) Put16(e, 2 * i, static_cast<unsigned char>(name[i]));
    Put16(e, 0x40, name.empty() ? 0 : static_cast<std::uint32_t>(2 * (name.size() + 1)));
    e[0x42] = static_cast<char>(type);
    e[0x43] = black ? 1 : 0;
    Put32(e, 0x44, left);
    Put32(e, 0x48, right);
    Put32(e, 0x4C, child);
    Put32(e, 0x74, start);
    Put32(e, 0x78, size);
    return e;
}

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return s;
}


// The directory's sector: the root, then the streams (sorted), which make
// a tree of one, a black root with a red right child, or the middle one
// with a black child on either side.
std::string DirectorySector(const TStreams& streams, const std::vector<std::uint32_t>& starts, size_t miniSize) {
    const std::uint32_t top = streams.size() == 3 ? 2 : 1;
    std::string directory = Entry("Root Entry", 5, true, Free, Free, top, 3, static_cast<std::uint32_t>(miniSize));
    for (size_t i = 0; i < streams.size(); ++i) {
        const auto index = static_cast<std::uint32_t>(i + 1);
        const bool isTop = index == top;
        const std::uint32_t left = isTop && top == 2 ? 1 : Free;
        const std::uint32_t right = isTop && streams.size() > index ? static_cast<std::uint32_t>(streams.size()) : Free;
        directory += Entry(streams[i].first, 2, isTop || streams.size() == 3, left, right, Free, starts[i],
                           static_cast<std::uint32_t>(streams[i].second.size()));
    }
    for (size_t i = streams.size() + 1; i < Sector / 128; ++i) directory += Entry("", 0, false, Free, Free, Free, 0, 0);
    return directory;
}

// The allocation table: itself, the directory, the mini table, then the
// chain of the mini stream's sectors.
std::string FatSector(size_t miniSectors) {
    std::string fat(Sector, '\xFF');
    Put32(fat, 0, FatSect);
    Put32(fat, 4, EndOfChain);
    Put32(fat, 8, EndOfChain);
    for (size_t i = 0; i < miniSectors; ++i)
        Put32(fat, 4 * (3 + i), i + 1 < miniSectors ? static_cast<std::uint32_t>(4 + i) : EndOfChain);
    return fat;
}

std::string Header() {
    std::string header(Sector, '\0');
    header.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    Put16(header, 0x18, 0x3E);
    Put16(header, 0x1A, 3);
    Put16(header, 0x1C, 0xFFFE);
    Put16(header, 0x1E, 9);
    Put16(header, 0x20, 6);
    Put32(header, 0x2C, 1);
    Put32(header, 0x30, 1);
    Put32(header, 0x38, 4096);
    Put32(header, 0x3C, 2);
    Put32(header, 0x40, 1);
    Put32(header, 0x44, EndOfChain);
    Put32(header, 0x4C, 0);
    for (size_t i = 1; i < 109; ++i) Put32(header, 0x4C + 4 * i, Free);
    return header;
}

}  // namespace

// Sectors: 0 the allocation table, 1 the directory, 2 the mini table, 3 on
// the mini stream.
std::string CompoundFileBytes(TStreams streams) {
    if (streams.empty() || streams.size() > 3) throw std::invalid_argument("one to three streams");
    // Siblings are ordered by name length, then by the upper-cased name.
    std::sort(streams.begin(), streams.end(), [](const auto& a, const auto& b) {
        return a.first.size() != b.first.size() ? a.first.size() < b.first.size() : Upper(a.first) < Upper(b.first);
    });
    std::string mini, miniFat(Sector, '\xFF');
    std::vector<std::uint32_t> starts;
    for (const auto& [name, content] : streams) {
        const std::uint32_t first = static_cast<std::uint32_t>(mini.size() / MiniSector);
        const size_t count = std::max<size_t>(1, (content.size() + MiniSector - 1) / MiniSector);
        if (first + count > Sector / 4) throw std::invalid_argument("streams too long for one mini table sector");
        for (size_t i = 0; i < count; ++i)
            Put32(miniFat, 4 * (first + i), i + 1 < count ? static_cast<std::uint32_t>(first + i + 1) : EndOfChain);
        mini += content + std::string(count * MiniSector - content.size(), '\0');
        starts.push_back(first);
    }
    const size_t miniSectors = (mini.size() + Sector - 1) / Sector;
    mini.resize(miniSectors * Sector, '\0');
    return Header() + FatSector(miniSectors) + DirectorySector(streams, starts, mini.size()) + miniFat + mini;
}

std::string EncryptedPackageBytes() {
    // EncryptionInfo opens with its version (4.4: agile); EncryptedPackage
    // with the package's length, then its encrypted bytes.
    return CompoundFileBytes({{"EncryptionInfo", std::string("\x04\x00\x04\x00\x40\x00\x00\x00", 8) + "<encryption/>"},
                              {"EncryptedPackage", std::string("\x10\x00\x00\x00\x00\x00\x00\x00", 8) + std::string(16, '\x5A')}});
}
