#include "RegistryFile.h"

#include "TextBytes.h"

namespace RegistryFile {

namespace {

const std::string_view Header = "Windows Registry Editor Version 5.00";
const char32_t Replacement = 0xFFFD;
// regedit's width: continuation lines hold 25 bytes and end at column 78.
const size_t LineWidth = 80;

// ---- UTF-8 and UTF-16 ----

// The code point at s[i], advancing i; false (i unchanged) on an invalid,
// overlong or surrogate sequence.
bool DecodeUtf8(std::string_view s, size_t& i, char32_t& cp) {
    const unsigned char lead = s[i];
    const size_t length = lead < 0x80           ? 1
                          : (lead >> 5) == 0x6  ? 2
                          : (lead >> 4) == 0xE  ? 3
                          : (lead >> 3) == 0x1E ? 4
                                                : 0;
    if (length == 0 || s.size() - i < length) return false;
    char32_t value = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        if (!IsUtf8Continuation(s[i + k])) return false;
        value = (value << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < least[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    cp = value;
    i += length;
    return true;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
        return;
    }
    const int length = cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
    const unsigned char leads[] = {0, 0, 0xC0, 0xE0, 0xF0};
    out += static_cast<char>(leads[length] | (cp >> (6 * (length - 1))));
    for (int k = length - 2; k >= 0; --k) out += static_cast<char>(0x80 | ((cp >> (6 * k)) & 0x3F));
}

void AppendUnit(TBytes& out, char32_t unit) {
    out.push_back(static_cast<unsigned char>(unit & 0xFF));
    out.push_back(static_cast<unsigned char>(unit >> 8));
}

void AppendUtf16(TBytes& out, char32_t cp) {
    if (cp < 0x10000) return AppendUnit(out, cp);
    cp -= 0x10000;
    AppendUnit(out, 0xD800 | (cp >> 10));
    AppendUnit(out, 0xDC00 | (cp & 0x3FF));
}

char32_t Unit(const unsigned char* p, size_t index) { return p[2 * index] | (p[2 * index + 1] << 8); }

// The code point at unit i, advancing i; false on an unpaired surrogate
// (i then steps over it alone).
bool DecodeUtf16(const unsigned char* p, size_t units, size_t& i, char32_t& cp) {
    const char32_t first = Unit(p, i++);
    if (first < 0xD800 || first > 0xDFFF) {
        cp = first;
        return true;
    }
    if (first >= 0xDC00 || i == units) return false;
    const char32_t second = Unit(p, i);
    if (second < 0xDC00 || second > 0xDFFF) return false;
    ++i;
    cp = 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00);
    return true;
}

// ---- Decoding the file into UTF-8 text ----

bool ValidText(std::string_view text) {
    char32_t cp = 0;
    for (size_t i = 0; i < text.size();)
        if (!DecodeUtf8(text, i, cp) || cp == 0) return false;
    return true;
}

std::optional<std::string> DecodeFile(std::string_view bytes, std::string& error) {
    if (bytes.starts_with("\xFF\xFE")) {
        if (bytes.size() % 2) {
            error = "the UTF-16 text ends in half a character";
            return std::nullopt;
        }
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + 2;
        const size_t units = (bytes.size() - 2) / 2;
        std::string text;
        char32_t cp = 0;
        for (size_t i = 0; i < units;) {
            if (!DecodeUtf16(p, units, i, cp) || cp == 0) {
                error = "the file is not valid UTF-16 text";
                return std::nullopt;
            }
            AppendUtf8(text, cp);
        }
        return text;
    }
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    if (!ValidText(bytes)) {
        error = "the file is not valid UTF-8 text";
        return std::nullopt;
    }
    return std::string(bytes);
}

// ---- Lines and small scanners ----

bool Blank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && Blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && Blank(s.back())) s.remove_suffix(1);
    return s;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// s, wholly 1 to 8 hex digits, as a number.
std::optional<uint32_t> HexNumber(std::string_view s) {
    if (s.empty() || s.size() > 8) return std::nullopt;
    uint32_t value = 0;
    for (char c : s) {
        if (HexDigit(c) < 0) return std::nullopt;
        value = value << 4 | static_cast<uint32_t>(HexDigit(c));
    }
    return value;
}

// Removes word (lowercase) from the start of s in any ASCII case.
bool ConsumeNoCase(std::string_view& s, std::string_view word) {
    if (s.size() < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (AsciiLower(s[i]) != word[i]) return false;
    s.remove_prefix(word.size());
    return true;
}

class TLines {
public:
    explicit TLines(std::string_view text) : rest(text) {}
    // The next line without its line end; a final line end starts no line.
    bool Next(std::string_view& line) {
        if (rest.empty()) return false;
        const size_t end = rest.find('\n');
        line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        ++number;
        return true;
    }
    int Number() const { return number; }

private:
    std::string_view rest;
    int number = 0;
};

struct TParseError {
    std::string reason;
};

// ---- Sections and values ----

TKey ParseSection(std::string_view line) {
    if (!line.ends_with(']')) throw TParseError{"a key line must end with ']'"};
    const std::string_view path = line.substr(1, line.size() - 2);
    if (path.starts_with('-')) throw TParseError{"key deletions have no place in a stored file"};
    if (path.empty() || path.front() == '\\' || path.back() == '\\' || path.find("\\\\") != std::string_view::npos)
        throw TParseError{"the key path has an empty part"};
    return TKey{std::string(path), {}};
}

// The quoted text at the start of s, with \\ and \" unescaped; s is left
// after the closing quote.
std::string Unquote(std::string_view& s) {
    std::string text;
    for (size_t i = 1; i < s.size(); ++i) {
        if (s[i] == '"') {
            s.remove_prefix(i + 1);
            return text;
        }
        if (s[i] == '\\') {
            if (++i == s.size() || (s[i] != '\\' && s[i] != '"')) throw TParseError{"unknown escape in quoted text"};
        }
        text += s[i];
    }
    throw TParseError{"quoted text without its closing quote"};
}

void ExpectEnd(std::string_view rest) {
    if (!Trim(rest).empty()) throw TParseError{"unexpected text after the value"};
}

// The comma-separated bytes after "hex:", over continuation lines.
TBytes ParseHexList(std::string_view first, TLines& lines) {
    std::string joined;
    std::string_view part = Trim(first);
    while (part.ends_with('\\')) {
        joined += part.substr(0, part.size() - 1);
        std::string_view next;
        if (!lines.Next(next)) throw TParseError{"the file ends inside a value"};
        part = Trim(next);
    }
    joined += part;
    TBytes data;
    if (Trim(joined).empty()) return data;
    std::string_view list = joined;
    while (true) {
        const size_t comma = list.find(',');
        const std::string_view token = Trim(list.substr(0, comma));
        if (token.size() != 2 || HexDigit(token[0]) < 0 || HexDigit(token[1]) < 0)
            throw TParseError{"a byte must be two hex digits"};
        data.push_back(static_cast<unsigned char>(HexDigit(token[0]) << 4 | HexDigit(token[1])));
        if (comma == std::string_view::npos) return data;
        list.remove_prefix(comma + 1);
    }
}

// The data after "=": quoted text, dword:, hex: or hex(type):.
void ParseData(std::string_view rest, TLines& lines, TValue& value) {
    if (rest.starts_with('"')) {
        value.type = REG_SZ;
        value.data = TextToData(Unquote(rest));
        return ExpectEnd(rest);
    }
    if (ConsumeNoCase(rest, "dword:")) {
        const auto number = HexNumber(Trim(rest));
        if (!number) throw TParseError{"dword: needs 1 to 8 hex digits"};
        value.type = REG_DWORD;
        for (int shift = 0; shift < 32; shift += 8) value.data.push_back(static_cast<unsigned char>(*number >> shift));
        return;
    }
    if (!ConsumeNoCase(rest, "hex")) {
        if (Trim(rest) == "-") throw TParseError{"value deletions have no place in a stored file"};
        throw TParseError{"unknown kind of value data"};
    }
    value.type = REG_BINARY;
    if (rest.starts_with('(')) {
        const size_t close = rest.find(')');
        const auto type = HexNumber(rest.substr(1, close == std::string_view::npos ? 0 : close - 1));
        if (!type) throw TParseError{"hex( needs a type of 1 to 8 hex digits and ')'"};
        value.type = *type;
        rest.remove_prefix(close + 1);
    }
    if (!rest.starts_with(':')) throw TParseError{"hex data needs ':'"};
    value.data = ParseHexList(rest.substr(1), lines);
}

TValue ParseValue(std::string_view line, TLines& lines) {
    TValue value;
    if (line.starts_with('@')) line.remove_prefix(1);
    else if (line.starts_with('"')) value.name = Unquote(line);
    else throw TParseError{"a line must hold a key, a value, a comment or nothing"};
    line = Trim(line);
    if (!line.starts_with('=')) throw TParseError{"the value name must be followed by '='"};
    ParseData(Trim(line.substr(1)), lines, value);
    return value;
}

THive ParseLines(TLines& lines) {
    std::string_view line;
    if (!lines.Next(line)) throw TParseError{"the file is empty"};
    if (Trim(line) != Header) throw TParseError{"the first line is not \"" + std::string(Header) + "\""};
    THive hive;
    while (lines.Next(line)) {
        line = Trim(line);
        if (line.empty() || line.starts_with(';')) continue;
        if (line.starts_with('[')) hive.keys.push_back(ParseSection(line));
        else if (hive.keys.empty()) throw TParseError{"a value before any key"};
        else hive.keys.back().values.push_back(ParseValue(line, lines));
    }
    return hive;
}

// ---- Writing ----

std::string Quote(std::string_view text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

const char* const Digits = "0123456789abcdef";

std::string Hex(uint32_t number, int width) {
    std::string text;
    do {
        text.insert(text.begin(), Digits[number & 0xF]);
        number >>= 4;
    } while (number || static_cast<int>(text.size()) < width);
    return text;
}

// The text of REG_SZ data that a quoted string gives back exactly: one
// zero at the end, valid UTF-16 and no line break.
std::optional<std::string> QuotableText(const TBytes& data) {
    const size_t units = data.size() / 2;
    if (data.size() % 2 || units == 0 || Unit(data.data(), units - 1) != 0) return std::nullopt;
    std::string text;
    char32_t cp = 0;
    for (size_t i = 0; i < units - 1;) {
        if (!DecodeUtf16(data.data(), units - 1, i, cp) || cp == 0 || cp == '\r' || cp == '\n') return std::nullopt;
        AppendUtf8(text, cp);
    }
    return text;
}

void AppendHexLines(std::string& out, const std::string& head, const TBytes& data) {
    out += head;
    size_t column = Utf8Length(head);
    for (size_t i = 0; i < data.size(); ++i) {
        std::string token{Digits[data[i] >> 4], Digits[data[i] & 0xF]};
        if (i + 1 < data.size()) token += ',';
        if (column + token.size() + 1 > LineWidth) {
            out += "\\\n  ";
            column = 2;
        }
        out += token;
        column += token.size();
    }
    out += '\n';
}

void AppendValue(std::string& out, const TValue& value) {
    const std::string head = (value.name.empty() ? std::string("@") : Quote(value.name)) + "=";
    if (value.type == REG_SZ) {
        if (const auto text = QuotableText(value.data)) {
            out += head + Quote(*text) + '\n';
            return;
        }
    }
    if (value.type == REG_DWORD && value.data.size() == 4) {
        const uint32_t number =
            value.data[0] | value.data[1] << 8 | value.data[2] << 16 | static_cast<uint32_t>(value.data[3]) << 24;
        out += head + "dword:" + Hex(number, 8) + '\n';
        return;
    }
    AppendHexLines(out, head + (value.type == REG_BINARY ? "hex:" : "hex(" + Hex(value.type, 1) + "):"), value.data);
}

}  // namespace

TParseResult Parse(std::string_view bytes) {
    TParseResult result;
    const auto text = DecodeFile(bytes, result.error);
    if (!text) return result;
    TLines lines(*text);
    try {
        result.hive = ParseLines(lines);
    } catch (const TParseError& error) {
        result.error = lines.Number() ? "line " + std::to_string(lines.Number()) + ": " + error.reason : error.reason;
    }
    return result;
}

std::string Format(const THive& hive) {
    std::string out = std::string(Header) + "\n\n";
    for (const TKey& key : hive.keys) {
        out += "[" + key.path + "]\n";
        for (const TValue& value : key.values) AppendValue(out, value);
        out += '\n';
    }
    return out;
}

bool Writable(std::string_view name) {
    return ValidText(name) && name.find_first_of("\r\n") == std::string_view::npos;
}

TBytes TextToData(std::string_view text) {
    TBytes data;
    data.reserve(2 * text.size() + 2);
    char32_t cp = 0;
    for (size_t i = 0; i < text.size();) {
        if (DecodeUtf8(text, i, cp)) AppendUtf16(data, cp);
        else {
            AppendUtf16(data, Replacement);
            ++i;
        }
    }
    AppendUnit(data, 0);
    return data;
}

std::string DataToText(const TBytes& data) {
    const size_t units = data.size() / 2;
    std::string text;
    char32_t cp = 0;
    for (size_t i = 0; i < units;) {
        if (!DecodeUtf16(data.data(), units, i, cp)) cp = Replacement;
        if (cp == 0) break;
        AppendUtf8(text, cp);
    }
    return text;
}

}  // namespace RegistryFile
