// How a directory search's wildcard pattern matches a name, as Windows
// matches it: the search's own rule, and the engine module's guess at what
// a search lists. Header-only, so that the module needs no platform library.
#pragma once

#include "TextBytes.h"

#include <string>

namespace name_match {

// Glob match of * and ? ('?' is one whole character), ASCII case ignored.
inline bool Matches(const char* mask, const char* name, const char* end) {
    for (; *mask; ++mask) {
        if (*mask == '*') {
            for (const char* rest = name;; ++rest) {
                if (Matches(mask + 1, rest, end)) return true;
                if (rest == end) return false;
            }
        }
        if (name == end) return false;
        if (*mask == '?') {
            do ++name;
            while (name != end && IsUtf8Continuation(*name));
            continue;
        }
        if (AsciiLower(*mask) != AsciiLower(*name)) return false;
        ++name;
    }
    return name == end;
}

// Where the name's short form ends: Windows gives a name with a longer
// extension a short name whose extension is its first three characters,
// and a search matches short names too ("*.doc" finds "a.docx").
inline const char* ShortFormEnd(const char* name, const char* end) {
    const char* dot = nullptr;
    for (const char* p = name; p != end; ++p)
        if (*p == '.') dot = p;
    if (!dot) return end;
    const char* cut = dot + 1;
    for (int characters = 0; cut != end && characters < 3; ++characters) {
        do ++cut;
        while (cut != end && IsUtf8Continuation(*cut));
    }
    return cut;
}

}  // namespace name_match

// A name matches the mask (* and ?, ASCII case ignored) when it does or when
// its short form does.
inline bool NameMatches(const char* mask, const char* name) {
    const char* end = name + std::char_traits<char>::length(name);
    if (name_match::Matches(mask, name, end)) return true;
    const char* shortEnd = name_match::ShortFormEnd(name, end);
    return shortEnd != end && name_match::Matches(mask, name, shortEnd);
}

