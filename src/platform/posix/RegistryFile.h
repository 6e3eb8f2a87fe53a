// The registry's text export format ("Windows Registry Editor Version
// 5.00") read into keys and values and written back. Pure functions without
// I/O or Qt, so that the parser can run alone under a fuzzer: it never
// throws on input, and its memory is bounded by a small multiple of the
// input size.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace RegistryFile {

// Value types with the numbers the registry gives them.
enum : uint32_t {
    REG_NONE = 0,
    REG_SZ = 1,
    REG_EXPAND_SZ = 2,
    REG_BINARY = 3,
    REG_DWORD = 4,
    REG_MULTI_SZ = 7,
    REG_QWORD = 11,
};

using TBytes = std::vector<unsigned char>;

// Data as the registry holds it: texts are UTF-16LE with their zero.
struct TValue {
    std::string name;  // empty for the default value, "@" in the file
    uint32_t type = REG_NONE;
    TBytes data;
    bool operator==(const TValue&) const = default;
};

// One section of the file; path is the full key path from the root name,
// for example "HKEY_CURRENT_USER\Software\Quirebind".
struct TKey {
    std::string path;
    std::vector<TValue> values;
    bool operator==(const TKey&) const = default;
};

// The sections in file order, as listed: duplicates are not merged here.
struct THive {
    std::vector<TKey> keys;
    bool operator==(const THive&) const = default;
};

struct TParseResult {
    std::optional<THive> hive;  // absent when the text is not a stored file
    std::string error;         // why, with the line number
};

// Reads the bytes of a file: UTF-8 with or without BOM, or UTF-16LE with
// BOM; LF or CRLF line ends.
TParseResult Parse(std::string_view bytes);

// The UTF-8 text of the file, LF line ends. Names and paths must be
// Writable; data of any type and size is written exactly.
std::string Format(const THive& hive);

// True for valid UTF-8 without zero, CR or LF characters: what a key path or
// value name needs to be written and read back unchanged.
bool Writable(std::string_view name);

// UTF-8 text as REG_SZ data, with the terminating zero; an invalid byte
// becomes U+FFFD.
TBytes TextToData(std::string_view text);

// REG_SZ or REG_EXPAND_SZ data as UTF-8 text, up to the first zero
// character; an unpaired surrogate becomes U+FFFD, a trailing odd byte is
// ignored.
std::string DataToText(const TBytes& data);

}  // namespace RegistryFile
