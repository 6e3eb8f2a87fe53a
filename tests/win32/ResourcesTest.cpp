// The resources of quirebind.exe as Windows reads them: the "MAINICON"
// icon (one 32x32 image in 32-bit colour with its mask) and the version.
#include "WideText.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

namespace {

#pragma pack(push, 2)
// Laid out as the resource stores it. With packing of 2 the entry takes 14 bytes and starts right
// after the 6-byte header; default alignment would put it at offset 8 and make it 16 bytes long.
struct IconDirectoryEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
struct IconDirectory {
    WORD reserved, type, count;
    // Stands for `count` entries; only the first may be read without looking at `count`.
    IconDirectoryEntry entries[1];
};
#pragma pack(pop)

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Maps the program for its resources only; none of its code runs.
        program = LoadLibraryExW(QUIREBIND_EXE, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(program, nullptr) << SystemMessage(GetLastError());
    }
    void TearDown() override { FreeLibrary(program); }
    HMODULE program = nullptr;
};

// The path names the string table for neutral language and code page 04B0, which is 1200, UTF-16.
// A missing entry gives "(none)", so the comparison fails with readable text. The text found lies
// inside `info` and is copied on return.
std::wstring VersionText(const std::vector<BYTE>& info, const wchar_t* name) {
    wchar_t* text = nullptr;
    UINT length = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\000004B0\\") + name;
    return VerQueryValueW(info.data(), path.c_str(), reinterpret_cast<void**>(&text), &length) ? text : L"(none)";
}

}  // namespace

TEST_F(ResourcesTest, MainIconIsOne32By32ImageIn32BitColourWithAMask) {
    const HRSRC group = FindResourceW(program, L"MAINICON", MAKEINTRESOURCEW(14));
    ASSERT_NE(group, nullptr) << "no icon group named MAINICON";
    const auto* directory = static_cast<const IconDirectory*>(LockResource(LoadResource(program, group)));
    ASSERT_EQ(directory->count, 1);
    const IconDirectoryEntry& entry = directory->entries[0];
    EXPECT_EQ(entry.width, 32);
    EXPECT_EQ(entry.height, 32);
    EXPECT_EQ(entry.bitCount, 32);
    // The group only describes the image; the pixels are a resource of their own, found by the
    // entry's id.
    const HRSRC image = FindResourceW(program, MAKEINTRESOURCEW(entry.id), MAKEINTRESOURCEW(3));
    ASSERT_NE(image, nullptr);
    const auto* header = static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(program, image)));
    // An icon's header counts both bitmaps stacked: 32 rows of colour and 32 of mask.
    EXPECT_EQ(header->biHeight, 64) << "colour and mask";
    // 40 bytes of header, 4096 of colour at 4 bytes a pixel, and 128 of mask at one bit a pixel, 4
    // bytes a row: 4264 in all.
    EXPECT_EQ(SizeofResource(program, image), sizeof(BITMAPINFOHEADER) + 32 * 32 * 4 + 32 * 4);
    // Windows itself must accept the icon too. It is loaded without LR_SHARED, so the test
    // destroys it.
    const HICON icon = static_cast<HICON>(LoadImageW(program, L"MAINICON", IMAGE_ICON, 32, 32, 0));
    EXPECT_NE(icon, nullptr);
    DestroyIcon(icon);
}

TEST_F(ResourcesTest, VersionNamesTheProgram) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(QUIREBIND_EXE, &ignored);
    ASSERT_GT(size, 0u);
    std::vector<BYTE> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(QUIREBIND_EXE, 0, size, info.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The path "\" selects the fixed block; `fixed` points into `info`, which must outlive it.
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
    EXPECT_EQ(VersionText(info, L"ProductName"), L"Quirebind");
    EXPECT_EQ(VersionText(info, L"OriginalFilename"), L"quirebind.exe");
    EXPECT_EQ(VersionText(info, L"FileVersion"), Wide(QB_VERSION));
}
