#include "RegistryFile.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace RegistryFile;
using namespace std::literals;

namespace {

const std::string Header = "Windows Registry Editor Version 5.00\n\n";
const std::string KeyPath = "HKEY_CURRENT_USER\\Software\\Quirebind";

TBytes Utf16(std::u16string_view text) {
    TBytes data;
    for (char16_t unit : text) {
        data.push_back(static_cast<unsigned char>(unit & 0xFF));
        data.push_back(static_cast<unsigned char>(unit >> 8));
    }
    return data;
}

std::string AsFile(const TBytes& data) { return std::string(data.begin(), data.end()); }

THive OneKey(std::vector<TValue> values) { return THive{{TKey{KeyPath, std::move(values)}}}; }

std::string OneKeyFile(const std::string& valueLines) { return Header + "[" + KeyPath + "]\n" + valueLines + "\n"; }

}  // namespace

TEST(RegistryFileTest, EachTypeIsWrittenAsTheRegistryExportsItAndReadBackExactly) {
    const struct {
        TValue value;
        std::string line;
    } cases[] = {
        {{"path", REG_SZ, TextToData("C:\\Program Files\\\"Q\"")}, R"("path"="C:\\Program Files\\\"Q\"")"},
        {{"", REG_SZ, TextToData("по умолчанию")}, R"(@="по умолчанию")"},
        {{"Имя $;#%\"\\", REG_SZ, TextToData("Значение $;#%")}, R"("Имя $;#%\"\\"="Значение $;#%")"},
        {{"pair", REG_SZ, TextToData("😀")}, R"("pair"="😀")"},
        {{"empty", REG_SZ, {0, 0}}, R"("empty"="")"},
        {{"no data", REG_SZ, {}}, R"("no data"=hex(1):)"},
        {{"zero inside", REG_SZ, Utf16(u"a\0b\0"sv)}, R"("zero inside"=hex(1):61,00,00,00,62,00,00,00)"},
        {{"two lines", REG_SZ, Utf16(u"a\nb\0"sv)}, R"("two lines"=hex(1):61,00,0a,00,62,00,00,00)"},
        {{"lone half", REG_SZ, Utf16(u"\xD800\0"sv)}, R"("lone half"=hex(1):00,d8,00,00)"},
        {{"expand", REG_EXPAND_SZ, TextToData("%HOME%")},
         R"("expand"=hex(2):25,00,48,00,4f,00,4d,00,45,00,25,00,00,00)"},
        {{"multi", REG_MULTI_SZ, Utf16(u"a\0b\0\0"sv)}, R"("multi"=hex(7):61,00,00,00,62,00,00,00,00,00)"},
        {{"flag", REG_DWORD, {1, 0, 0, 0}}, R"("flag"=dword:00000001)"},
        {{"big", REG_DWORD, {0xef, 0xbe, 0xad, 0xde}}, R"("big"=dword:deadbeef)"},
        {{"short", REG_DWORD, {1, 2}}, R"("short"=hex(4):01,02)"},
        {{"qword", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8}}, R"("qword"=hex(b):01,02,03,04,05,06,07,08)"},
        {{"blob", REG_BINARY, {0xff, 0}}, R"("blob"=hex:ff,00)"},
        {{"none", REG_NONE, {}}, R"("none"=hex(0):)"},
        {{"custom", 0xfedcba98, {0xab}}, R"("custom"=hex(fedcba98):ab)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string file = Format(OneKey({c.value}));
        EXPECT_EQ(file, OneKeyFile(c.line + "\n"));
        const TParseResult parsed = Parse(file);
        ASSERT_TRUE(parsed.hive) << parsed.error;
        EXPECT_EQ(*parsed.hive, OneKey({c.value}));
    }
}

TEST(RegistryFileTest, LongDataContinuesOnIndentedLinesOfAtMostEightyCharacters) {
    TBytes counting;
    for (int i = 0; i < 60; ++i) counting.push_back(static_cast<unsigned char>(i));
    const std::string longName(75, 'n');
    const struct {
        TValue value;
        std::string lines;
    } cases[] = {
        {{"long", REG_BINARY, counting},
         "\"long\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,\\\n"
         "  16,17,18,19,1a,1b,1c,1d,1e,1f,20,21,22,23,24,25,26,27,28,29,2a,2b,2c,2d,2e,\\\n"
         "  2f,30,31,32,33,34,35,36,37,38,39,3a,3b\n"},
        {{longName, REG_BINARY, {1}}, "\"" + longName + "\"=hex:\\\n  01\n"},
    };
    for (const auto& c : cases) {
        const std::string file = Format(OneKey({c.value}));
        EXPECT_EQ(file, OneKeyFile(c.lines));
        const TParseResult parsed = Parse(file);
        ASSERT_TRUE(parsed.hive) << parsed.error;
        EXPECT_EQ(*parsed.hive, OneKey({c.value}));
    }
}

TEST(RegistryFileTest, KeysAndValuesKeepTheirOrderAndTextRoundTrips) {
    const THive hive{{
        TKey{"HKEY_CURRENT_USER\\Software\\Zeta",
            {{"z", REG_SZ, TextToData(std::string(100000, 'x') + "\\\"")}, {"a", REG_DWORD, {0, 0, 0, 0}}}},
        TKey{"HKEY_CURRENT_USER\\Software\\Альфа [1]", {}},
        TKey{"HKEY_LOCAL_MACHINE\\Software\\Other", {{"", REG_BINARY, TBytes(1000, 0x5a)}}},
    }};
    const TParseResult parsed = Parse(Format(hive));
    ASSERT_TRUE(parsed.hive) << parsed.error;
    EXPECT_EQ(*parsed.hive, hive);
}

TEST(RegistryFileTest, ReadsEveryEncodingLineEndAndLayoutRegeditUses) {
    const THive expected =
        OneKey({{"a", REG_SZ, TextToData("б")}, {"n", REG_DWORD, {1, 0, 0, 0}}, {"h", REG_BINARY, {0xab, 0xcd, 0xef}}});
    const std::string plain = OneKeyFile("\"a\"=\"б\"\n\"n\"=dword:00000001\n\"h\"=hex:ab,cd,ef\n");
    std::string crlf;
    for (char c : plain) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const std::u16string utf16 =
        u"\xFEFFWindows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Quirebind]\r\n"
        u"\"a\"=\"б\"\r\n\"n\"=dword:00000001\r\n\"h\"=hex:ab,cd,\\\r\n  ef\r\n\r\n";
    const std::string cases[] = {
        plain,
        "\xEF\xBB\xBF" + plain,
        crlf,
        AsFile(Utf16(utf16)),
        Header + "; comment\n\n[" + KeyPath +
            "]\n  ; indented comment\n\t\"a\" = \"б\"  \n\n\"n\"=DWORD:1\n\"h\"=HEX(3):AB, \\\n\t\tcd,\\ \n      ef\n",
        Header + "[" + KeyPath + "]\n\"h\"=hex:\\\n  ab,cd,ef\n\"a\"=\"б\"\n\"n\"=dword:1",
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        const TParseResult parsed = Parse(cases[i]);
        ASSERT_TRUE(parsed.hive) << parsed.error;
        ASSERT_EQ(parsed.hive->keys.size(), 1u);
        const auto& got = parsed.hive->keys[0].values;
        EXPECT_EQ(got.size(), expected.keys[0].values.size());
        for (const TValue& value : expected.keys[0].values) {
            const auto same =
                std::find_if(got.begin(), got.end(), [&](const TValue& v) { return v.name == value.name; });
            ASSERT_NE(same, got.end()) << value.name;
            EXPECT_EQ(*same, value);
        }
    }
}

TEST(RegistryFileTest, TextThatIsNotAStoredFileIsRefusedWithItsReasonAndLine) {
    const std::string key = "[" + KeyPath + "]\n";
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"", "the file is empty"},
        {"REGEDIT4\n\n" + key, "line 1: the first line is not"},
        {"\x7f" "ELF\x02\x01garbage", "line 1: the first line is not"},
        {std::string("Windows\0Registry", 16), "the file is not valid UTF-8 text"},
        {Header + "\xC3\x28\n", "the file is not valid UTF-8 text"},
        {Header + "\xC0\xAF\n", "the file is not valid UTF-8 text"},
        {"\xFF\xFEW", "the UTF-16 text ends in half a character"},
        {AsFile(Utf16(u"\xFEFFW\xDC00")), "the file is not valid UTF-16 text"},
        {Header + "\"a\"=\"b\"\n", "line 3: a value before any key"},
        {Header + key + "\"a\"=hex:01,02,\\\n", "line 4: the file ends inside a value"},
        {Header + key + "\"a\"=hex:01,0", "line 4: a byte must be two hex digits"},
        {Header + key + "\"a\"=hex:01,,02\n", "line 4: a byte must be two hex digits"},
        {Header + key + "\"a\"=hex:01,02,\n", "line 4: a byte must be two hex digits"},
        {Header + key + "\"a\"=hex:01,\\\n  zz\n", "line 5: a byte must be two hex digits"},
        {Header + key + "\"a\"=\"C:\\temp\"\n", "line 4: unknown escape"},
        {Header + key + "\"a\"=\"abc\n", "line 4: quoted text without its closing quote"},
        {Header + key + "\"a\"=\"b\" junk\n", "line 4: unexpected text after the value"},
        {Header + key + "\"a\"=dword:123456789\n", "line 4: dword: needs"},
        {Header + key + "\"a\"=dword:\n", "line 4: dword: needs"},
        {Header + key + "\"a\"=hex(zz):01\n", "line 4: hex( needs"},
        {Header + key + "\"a\"=hex(1:01\n", "line 4: hex( needs"},
        {Header + key + "\"a\"=hex(1)01\n", "line 4: hex data needs ':'"},
        {Header + key + "\"a\"=word:1\n", "line 4: unknown kind of value data"},
        {Header + key + "\"a\"=-\n", "line 4: value deletions"},
        {Header + key + "a=b\n", "line 4: a line must hold"},
        {Header + key + "\"a\" \"b\"\n", "line 4: the value name must be followed by '='"},
        {Header + "[-" + KeyPath + "]\n", "line 3: key deletions"},
        {Header + "[HKEY_CURRENT_USER\\\\A]\n", "line 3: the key path has an empty part"},
        {Header + "[]\n", "line 3: the key path has an empty part"},
        {Header + "[HKEY_CURRENT_USER\\A\n", "line 3: a key line must end with ']'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const TParseResult parsed = Parse(c.text);
        EXPECT_FALSE(parsed.hive);
        EXPECT_TRUE(parsed.error.starts_with(c.error)) << parsed.error;
    }
}

// Whatever a damaged file parses to, writing it out gives the same hive
// back: the writer can express everything the reader accepts.
TEST(RegistryFileTest, AnyAcceptedDamageWritesOutAndReadsBackTheSame) {
    const std::string file =
        OneKeyFile(
            "@=\"Д\\\\ф\"\n\"n\"=dword:0000002a\n\"h\"=hex(7):61,00,00,00,\\\n  62,00,00,00,00,00\n"
            "\"s\"=\"a\\\"b\"\r\n") +
        "[HKEY_CURRENT_USER\\X]\n\"e\"=hex(2):25,00,00,00\n";
    int accepted = 0;
    for (size_t at = 0; at < file.size(); ++at) {
        for (char with : {'\0', '\\', '"', '\n', '\r', ']', ',', '@', '\xD0', ' '}) {
            std::string damaged = file;
            damaged[at] = with;
            for (const std::string& text : {damaged, file.substr(0, at)}) {
                const TParseResult parsed = Parse(text);
                if (!parsed.hive) continue;
                ++accepted;
                const TParseResult again = Parse(Format(*parsed.hive));
                ASSERT_TRUE(again.hive) << again.error << "\n" << text;
                ASSERT_EQ(*again.hive, *parsed.hive) << text;
            }
        }
    }
    EXPECT_GT(accepted, 100) << "the damage should leave many files readable";
}

TEST(RegistryFileTest, TextDataConvertsBetweenUtf8AndUtf16) {
    const struct {
        std::string text;
        TBytes data;
    } both[] = {
        {"", {0, 0}},
        {"aЖ", {0x61, 0, 0x16, 0x04, 0, 0}},
        {"€😀", {0xac, 0x20, 0x3d, 0xd8, 0x00, 0xde, 0, 0}},
    };
    for (const auto& c : both) {
        EXPECT_EQ(TextToData(c.text), c.data) << c.text;
        EXPECT_EQ(DataToText(c.data), c.text) << c.text;
    }
    EXPECT_EQ(TextToData("a\xFF"), (TBytes{0x61, 0, 0xfd, 0xff, 0, 0})) << "an invalid byte becomes U+FFFD";
    const struct {
        TBytes data;
        std::string text;
    } reads[] = {
        {{0x61, 0, 0, 0, 0x62, 0, 0, 0}, "a"},
        {{0x61, 0, 0x62, 0}, "ab"},
        {{0x61, 0, 0x62}, "a"},
        {{0x00, 0xd8, 0x61, 0}, "\uFFFDa"},
        {{0x00, 0xdc}, "\uFFFD"},
        {{}, ""},
    };
    for (const auto& c : reads) EXPECT_EQ(DataToText(c.data), c.text);
}

TEST(RegistryFileTest, OnlyNamesThatSurviveTheFileAreWritable) {
    for (const char* name : {"", "sour_path", "Имя $;#%\"\\ [x]"}) EXPECT_TRUE(Writable(name)) << name;
    for (std::string_view name : {"a\nb"sv, "a\rb"sv, "a\0b"sv, "\xC3"sv, "\xED\xA0\x80"sv})
        EXPECT_FALSE(Writable(name)) << name;
}
