#include "SysUtils.h"

int Length(const String& s) {
    int count = 0;
    for (unsigned char c : s) count += (c & 0xC0) != 0x80;
    return count;
}

String LeftChars(const String& s, int count) {
    if (count <= 0) return {};
    size_t i = 0;
    for (int seen = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && seen++ == count) break;
    }
    return s.substr(0, i);
}

int Pos(const String& sub, const String& s) {
    const size_t at = s.find(sub);
    return at == String::npos ? 0 : Length(s.substr(0, at)) + 1;
}

String IntToStr(int value) { return std::to_string(value); }
