#include "SysUtils.h"

#include "TextBytes.h"

int Length(const String& s) { return static_cast<int>(Utf8Length(s)); }

String LeftChars(const String& s, int count) {
    if (count <= 0) return {};
    size_t i = 0;
    for (int seen = 0; i < s.size(); ++i) {
        if (!IsUtf8Continuation(s[i]) && seen++ == count) break;
    }
    return s.substr(0, i);
}

int Pos(const String& sub, const String& s) {
    const size_t at = s.find(sub);
    return at == String::npos ? 0 : Length(s.substr(0, at)) + 1;
}

String IntToStr(int value) { return std::to_string(value); }
