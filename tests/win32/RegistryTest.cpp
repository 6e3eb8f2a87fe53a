// The settings store on the real registry: values written through TRegistry
// are read back with the registry's own calls, and values the registry
// holds in every type are read through TRegistry.
#include "Registry.h"

#include "WideText.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

namespace {

const String ConfigKey = "Software\\Quirebind\\config";
const wchar_t* const ConfigKeyW = L"Software\\Quirebind\\config";

// Each test starts and ends without the Software\Quirebind tree of the user who runs it. Clearing
// it beforehand as well removes what an interrupted run left behind; the error for a tree that
// isn't there is ignored.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Quirebind"); }
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Quirebind"); }

    static bool KeyExists(const wchar_t* path) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
        RegCloseKey(key);
        return true;
    }
    // The value as the registry holds it: type and raw bytes.
    static std::pair<DWORD, std::vector<BYTE>> Raw(const wchar_t* name) {
        DWORD type = 0, size = 0;
        EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, ConfigKeyW, name, RRF_RT_ANY | RRF_NOEXPAND, &type, nullptr, &size),
                  ERROR_SUCCESS);
        std::vector<BYTE> data(size);
        RegGetValueW(HKEY_CURRENT_USER, ConfigKeyW, name, RRF_RT_ANY | RRF_NOEXPAND, &type, data.data(), &size);
        data.resize(size);
        return {type, data};
    }
    // `size` is in bytes. A failed ASSERT_EQ leaves only this helper; the test that called it goes
    // on, marked as failed.
    static void Put(const wchar_t* name, DWORD type, const void* data, DWORD size) {
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, ConfigKeyW, name, type, data, size), ERROR_SUCCESS);
    }
    // Includes the terminating zero, as a REG_SZ value should: "ab" gives 6 bytes.
    static std::vector<BYTE> TextBytes(const std::wstring& text) {
        const auto* bytes = reinterpret_cast<const BYTE*>(text.c_str());
        return {bytes, bytes + (text.size() + 1) * sizeof(wchar_t)};
    }
    // The bytes as they lie in memory, lowest first on Windows: 1 gives 01 00 00 00.
    static std::vector<BYTE> DwordBytes(DWORD value) {
        const auto* bytes = reinterpret_cast<const BYTE*>(&value);
        return {bytes, bytes + sizeof value};
    }
};

}  // namespace

TEST_F(RegistryTest, WritesTheSixSettingsWithTheirTypesUnderTheUsersKey) {
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    // Must come before CreateKey: it shows that opening a missing key fails and leaves not even
    // the parent behind.
    EXPECT_FALSE(reg.OpenKey(ConfigKey));
    EXPECT_FALSE(KeyExists(L"Software\\Quirebind")) << "opening creates nothing";
    reg.CreateKey(ConfigKey);
    ASSERT_TRUE(KeyExists(ConfigKeyW)) << "parents are created with the key";
    ASSERT_TRUE(reg.OpenKey(ConfigKey));
    reg.WriteString("sour_path", "C:\\Документы\\");
    reg.WriteString("dest_file", "C:\\out\\итог.doc");
    reg.WriteBool("save_config", true);
    reg.WriteBool("shutdown_on_complite", false);
    reg.WriteBool("show_ms_word", true);
    reg.WriteBool("dnot_close_ms_word", false);
    reg.CloseKey();

    // Read with the registry's own calls, so a mistake that TRegistry made alike in writing and
    // reading would still show.
    const auto source = Raw(L"sour_path");
    EXPECT_EQ(source.first, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(source.second, TextBytes(L"C:\\Документы\\")) << "UTF-16 with the terminating zero";
    EXPECT_EQ(Raw(L"dest_file").second, TextBytes(L"C:\\out\\итог.doc"));
    const struct {
        const wchar_t* name;
        DWORD value;
    } flags[] = {{L"save_config", 1}, {L"shutdown_on_complite", 0}, {L"show_ms_word", 1}, {L"dnot_close_ms_word", 0}};
    for (const auto& flag : flags) {
        const auto raw = Raw(flag.name);
        EXPECT_EQ(raw.first, static_cast<DWORD>(REG_DWORD)) << Narrow(flag.name);
        EXPECT_EQ(raw.second, DwordBytes(flag.value)) << Narrow(flag.name);
    }

    // A second object with no root set finds the values, so the user's key is the default root and
    // nothing depends on state kept in the first object.
    TRegistry again;
    ASSERT_TRUE(again.OpenKey("\\" + ConfigKey)) << "a leading \\ names the same key";
    EXPECT_EQ(again.ReadString("sour_path"), "C:\\Документы\\");
    EXPECT_TRUE(again.ReadBool("save_config"));
    EXPECT_FALSE(again.ReadBool("shutdown_on_complite"));
}

TEST_F(RegistryTest, ReadsEachStoredTypeAsTheLoadExpects) {
    TRegistry reg;
    reg.CreateKey(ConfigKey);
    ASSERT_TRUE(reg.OpenKey(ConfigKey));
    // The length 6 takes in a, b, the inner zero, c, d and the literal's own zero. The stored
    // value is 12 bytes, but ReadString has to stop after "ab".
    const std::wstring zeroInside(L"ab\0cd", 6);
    const DWORD seven = 7, zero = 0;
    const unsigned long long wide = 1;
    const BYTE four[4] = {1, 0, 0, 0};
    Put(L"text", REG_SZ, L"текст", sizeof L"текст");
    // No bytes at all, not even a terminating zero, unlike an empty string written the usual way.
    Put(L"empty", REG_SZ, nullptr, 0);
    Put(L"expand", REG_EXPAND_SZ, L"%TEMP%\\x", sizeof L"%TEMP%\\x");
    Put(L"zero inside", REG_SZ, zeroInside.c_str(), static_cast<DWORD>(zeroInside.size() * sizeof(wchar_t)));
    // The same four bytes as a REG_DWORD of 1. ReadBool must still refuse them, so it is the type
    // that decides and not the size.
    Put(L"binary", REG_BINARY, four, sizeof four);
    Put(L"no data", REG_BINARY, nullptr, 0);
    Put(L"seven", REG_DWORD, &seven, sizeof seven);
    Put(L"zero", REG_DWORD, &zero, sizeof zero);
    // An integer of 1 as well, but eight bytes wide; ReadBool takes REG_DWORD only.
    Put(L"qword", REG_QWORD, &wide, sizeof wide);

    EXPECT_EQ(reg.ReadString("text"), "текст");
    EXPECT_EQ(reg.ReadString("missing"), "");
    EXPECT_EQ(reg.ReadString("empty"), "");
    EXPECT_EQ(reg.ReadString("expand"), "%TEMP%\\x") << "returned as stored";
    EXPECT_EQ(reg.ReadString("zero inside"), "ab") << "up to the first zero";
    // Stored as binary like "binary" below, which throws: without data the type doesn't matter to
    // ReadString.
    EXPECT_EQ(reg.ReadString("no data"), "") << "a value without data of any type";
    EXPECT_THROW(reg.ReadString("binary"), ERegistryException);
    EXPECT_THROW(reg.ReadString("seven"), ERegistryException);

    // Any number other than zero reads as true, not just 1.
    EXPECT_TRUE(reg.ReadBool("seven"));
    EXPECT_FALSE(reg.ReadBool("zero"));
    // A missing value throws here although ReadString gives "" for it, so a caller of ReadBool has
    // to handle the exception.
    for (const char* name : {"missing", "text", "qword", "binary", "empty"})
        EXPECT_THROW(reg.ReadBool(name), ERegistryException) << name;
}

// Both keys exist from the start, so what changes between the steps is only which of them is open.
TEST_F(RegistryTest, OneOpenKeyAtATimeAlwaysTakenFromTheRoot) {
    TRegistry reg;
    reg.CreateKey(ConfigKey);
    reg.CreateKey("Software\\Quirebind\\other");
    EXPECT_THROW(reg.ReadBool("save_config"), ERegistryException) << "creating does not open";
    ASSERT_TRUE(reg.OpenKey("Software\\Quirebind\\other"));
    reg.WriteBool("where", true);
    ASSERT_TRUE(reg.OpenKey(ConfigKey)) << "from the root, not below the open key";
    reg.WriteBool("save_config", true);
    // "where" was written under the other key. That it can't be read now shows that the second
    // OpenKey replaced the first.
    EXPECT_THROW(reg.ReadBool("where"), ERegistryException);
    EXPECT_FALSE(reg.OpenKey("Software\\Quirebind\\missing"));
    EXPECT_TRUE(reg.ReadBool("save_config")) << "a failed open keeps the open key";
    reg.CloseKey();
    EXPECT_THROW(reg.WriteBool("save_config", false), ERegistryException);
    // The refused write left the stored value at 1.
    EXPECT_EQ(Raw(L"save_config").second, DwordBytes(1));
}
