// Byte-level text helpers shared by every layer: UTF-8 character boundaries
// and ASCII letter case, neither of which depends on the user's locale.
#pragma once

#include <cstddef>
#include <string_view>

// True for the second and later bytes of a UTF-8 character.
constexpr bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Number of UTF-8 characters in s (every byte that starts one).
constexpr size_t Utf8Length(std::string_view s) {
    size_t count = 0;
    for (char c : s) count += !IsUtf8Continuation(c);
    return count;
}

// A-Z as a-z; every other byte unchanged.
constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// a and b equal but for the letter case of A-Z.
constexpr bool SameAsciiCaseless(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}
