// The resources of quirebind.exe as Windows reads them: the manifest, as the
// activation context Windows builds from it before the program starts; the
// "MAINICON" icon, as the image Windows picks for each size it asks for;
// and the version.
#include "WideText.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// Opens the built program as data and checks what Windows makes of its embedded resources, without
// starting it. The base fixture holds a module handle from which raw resource bytes are copied;
// the derived one adds an activation context built from the same file by path. The helpers query
// that context for assemblies, or read sizes and strings out of raw bytes. The icon test goes from
// the group directory to a stored image and then to a decoded icon, while the version test reads
// the file by its path and uses neither handle.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With these flags the file is mapped for resource lookups only: its entry point does not
        // run and its imports are not loaded.
        program = LoadLibraryExW(QUIREBIND_EXE, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(program, nullptr) << SystemMessage(GetLastError());
    }
    void TearDown() override { FreeLibrary(program); }

    // Gives a copy of the bytes, so the result does not depend on the module staying loaded. The
    // explicit size keeps zero bytes inside the data, and a missing resource comes back as an
    // empty string.
    std::string Resource(const wchar_t* name, const wchar_t* type) const {
        const HRSRC found = FindResourceW(program, name, type);
        if (!found) return {};
        return {static_cast<const char*>(LockResource(LoadResource(program, found))), SizeofResource(program, found)};
    }

    HMODULE program = nullptr;
};

// The activation context of the program's manifest, as CreateProcess makes it.
class ManifestTest : public ResourcesTest {
protected:
    void SetUp() override {
        ResourcesTest::SetUp();
        wchar_t path[MAX_PATH];
        // The context is created from a full path, so finding the file does not depend on how a
        // relative name is resolved later.
        ASSERT_NE(GetFullPathNameW(QUIREBIND_EXE, MAX_PATH, path, nullptr), 0u);
        ACTCTXW request{};
        request.cbSize = sizeof request;
        // Without this flag Windows ignores lpResourceName below.
        request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
        request.lpSource = path;
        request.lpResourceName = CREATEPROCESS_MANIFEST_RESOURCE_ID;
        context = CreateActCtxW(&request);
        ASSERT_NE(context, INVALID_HANDLE_VALUE) << "Windows rejects the manifest: " << SystemMessage(GetLastError());
    }
    void TearDown() override {
        // Google Test calls TearDown even after a failed assertion in SetUp, so the context may
        // not exist here. CreateActCtxW reports failure as INVALID_HANDLE_VALUE, not null, which
        // is why the member starts with that value.
        if (context != INVALID_HANDLE_VALUE) ReleaseActCtx(context);
        ResourcesTest::TearDown();
    }
    HANDLE context = INVALID_HANDLE_VALUE;
};

// Looks up one string under a fixed language and code page pair; a string stored under another
// pair gives "(none)", which then shows in the failed comparison. The pointer found lies inside
// info, and the return copies the text out.
std::wstring VersionText(const std::vector<BYTE>& info, const wchar_t* name) {
    wchar_t* text = nullptr;
    UINT length = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\000004B0\\") + name;
    return VerQueryValueW(info.data(), path.c_str(), reinterpret_cast<void**>(&text), &length) ? text : L"(none)";
}

// The compatibility section as Windows 10 1903 and later (and Wine) lay
// it out: each element also holds the version it was tested on, which the
// system headers here predate.
struct CompatibilityElement {
    GUID id;
    ACTCTX_COMPATIBILITY_ELEMENT_TYPE type;
    // This field sets the distance between elements: 16 bytes of GUID, 4 of type, 4 of padding and
    // 8 here make 32. Without it the distance would be 20, and every element after the first would
    // be read from the wrong place.
    ULONGLONG maxVersionTested;
};
struct CompatibilityInformation {
    DWORD count;
    // Declared with one element but read up to count, as the data runs on in the caller's buffer.
    CompatibilityElement elements[1];
};

// The assemblies of a context: the program itself first, then those it
// depends on, as Windows found them.
DWORD AssemblyCount(HANDLE context) {
    SIZE_T size = 0;
    // The first call has no buffer and is expected to fail; it only reports the size that the
    // second call needs.
    QueryActCtxW(0, context, nullptr, ActivationContextDetailedInformation, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    if (!QueryActCtxW(0, context, nullptr, ActivationContextDetailedInformation, buffer.data(), size, nullptr))
        return 0;
    return reinterpret_cast<const ACTIVATION_CONTEXT_DETAILED_INFORMATION*>(buffer.data())->ulAssemblyCount;
}

// Takes an index that starts at 1 for the program's own assembly. An empty result means that the
// query failed.
std::wstring AssemblyIdentity(HANDLE context, DWORD index) {
    SIZE_T size = 0;
    QueryActCtxW(0, context, &index, AssemblyDetailedInformationInActivationContext, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    if (!QueryActCtxW(0, context, &index, AssemblyDetailedInformationInActivationContext, buffer.data(), size, nullptr))
        return {};
    // The identity is a pointer into buffer, so it must become a string before the buffer goes.
    return reinterpret_cast<const ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION*>(buffer.data())
        ->lpAssemblyEncodedAssemblyIdentity;
}

std::wstring GuidText(const GUID& id) {
    // A GUID in braces takes 38 characters and a terminator, so 40 is enough.
    wchar_t text[40];
    StringFromGUID2(id, text, 40);
    return text;
}

// The width an icon image is stored at: a PNG's header, or the bitmap's.
LONG StoredWidth(const std::string& image) {
    if (image.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) {
        // The width follows the 8 bytes of signature, 4 of chunk length and 4 of chunk type, hence
        // offset 16.
        const auto* b = reinterpret_cast<const unsigned char*>(image.data()) + 16;
        // PNG numbers have the high byte first: 00 00 01 00 gives 1 << 8, which is 256.
        return b[0] << 24 | b[1] << 16 | b[2] << 8 | b[3];
    }
    return reinterpret_cast<const BITMAPINFOHEADER*>(image.data())->biWidth;
}

LONG DecodedWidth(HICON icon) {
    ICONINFO info{};
    if (!GetIconInfo(icon, &info)) return 0;
    BITMAP bitmap{};
    // A monochrome icon has no colour bitmap, so its width comes from the mask.
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    // GetIconInfo creates both bitmaps for the caller, who has to delete them.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return bitmap.bmWidth;
}

}  // namespace

TEST_F(ManifestTest, AsksForTheUsersOwnRightsUnvirtualised) {
    ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION level{};
    ASSERT_TRUE(QueryActCtxW(0, context, nullptr, RunlevelInformationInActivationContext, &level, sizeof level, nullptr))
        << SystemMessage(GetLastError());
    // A zeroed structure reads as "unspecified", so a manifest without a run level fails here too.
    EXPECT_EQ(level.RunLevel, ACTCTX_RUN_LEVEL_AS_INVOKER);
    EXPECT_EQ(level.UiAccess, 0u);
}

TEST_F(ManifestTest, NamesWindows7To11AsSupported) {
    std::vector<BYTE> buffer(4096);
    ASSERT_TRUE(QueryActCtxW(0, context, nullptr, CompatibilityInformationInActivationContext, buffer.data(),
                             buffer.size(), nullptr))
        << SystemMessage(GetLastError());
    const auto* compatibility = reinterpret_cast<const CompatibilityInformation*>(buffer.data());
    // As a set, the order in the manifest does not matter, but an additional system fails the
    // comparison just as a missing one does.
    std::set<std::wstring> systems;
    for (DWORD i = 0; i < compatibility->count; ++i)
        if (compatibility->elements[i].type == ACTCTX_COMPATIBILITY_ELEMENT_TYPE_OS)
            systems.insert(GuidText(compatibility->elements[i].id));
    EXPECT_EQ(systems, (std::set<std::wstring>{
                           L"{35138B9A-5D96-4FBD-8E2D-A2440225F93A}",  // 7
                           L"{4A2F28E3-53B9-4441-BA9C-D69D4A4A6E38}",  // 8
                           L"{1F676C76-80E1-4239-95BB-83D0F6D0DA78}",  // 8.1
                           L"{8E0F7A12-BFB3-4FE8-B9A5-48FD50A15A9A}",  // 10 and 11
                       }));
}

TEST_F(ManifestTest, BindsCommonControls6) {
    std::vector<std::wstring> assemblies;
    // Indexes run from 1 up to and including the count: a count of 2 reads assemblies 1 and 2.
    for (DWORD index = 1; index <= AssemblyCount(context); ++index) assemblies.push_back(AssemblyIdentity(context, index));
    const auto controls = std::find_if(assemblies.begin(), assemblies.end(), [](const std::wstring& identity) {
        // The comma ends the assembly's name, so a longer name with the same beginning does not
        // match.
        return identity.starts_with(L"Microsoft.Windows.Common-Controls,");
    });
    ASSERT_NE(controls, assemblies.end()) << "the classic controls, not the themed ones; " << assemblies.size()
                                          << " assemblies";
    EXPECT_NE(controls->find(L"version=\"6."), std::wstring::npos) << Narrow(*controls);
}

TEST_F(ManifestTest, LeavesDpiScalingToWindows) {
    for (const wchar_t* setting : {L"dpiAware", L"dpiAwareness"}) {
        wchar_t value[64] = L"";
        SIZE_T written = 0;
        // The result is not checked, because a setting absent from the manifest makes the call
        // fail; value then keeps its empty text.
        QueryActCtxSettingsW(0, context, nullptr, setting, value, 64, &written);
        EXPECT_STREQ(value, L"") << Narrow(setting);
    }
}

TEST_F(ResourcesTest, MainIconHasAnImageOfEachSizeWindowsAsksFor) {
    const std::string group = Resource(L"MAINICON", RT_GROUP_ICON);
    ASSERT_FALSE(group.empty()) << "no icon group named MAINICON";
    auto* directory = reinterpret_cast<BYTE*>(const_cast<char*>(group.data()));
    // The directory starts with three words: reserved, type and the number of images.
    EXPECT_EQ(reinterpret_cast<const WORD*>(directory)[2], 8) << "images in the group";
    for (const int size : {16, 20, 24, 32, 40, 48, 64, 256}) {
        // Chooses from the directory as Windows does and returns the number of the RT_ICON
        // resource, or 0 if nothing fits.
        const int id = LookupIconIdFromDirectoryEx(directory, TRUE, size, size, LR_DEFAULTCOLOR);
        ASSERT_NE(id, 0) << size;
        const std::string image = Resource(MAKEINTRESOURCEW(id), RT_ICON);
        // StoredWidth and the header checks cast the bytes without a bounds check, so the size has
        // to be established first.
        ASSERT_GT(image.size(), sizeof(BITMAPINFOHEADER)) << size;
        EXPECT_EQ(StoredWidth(image), size) << "Windows picks another size and scales it";
        // Below 256 the image must be a bitmap with a header; at 256 it may also be a PNG, which
        // has none.
        if (size < 256) {
            const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(image.data());
            EXPECT_EQ(header->biBitCount, 32) << size;
            // An icon's bitmap header counts the colour rows and the mask rows together: 32 for a
            // size of 16.
            EXPECT_EQ(header->biHeight, 2 * size) << "colour and mask, " << size;
        }
        const HICON icon = CreateIconFromResourceEx(reinterpret_cast<BYTE*>(const_cast<char*>(image.data())),
                                                    static_cast<DWORD>(image.size()), TRUE, 0x00030000, size, size,
                                                    LR_DEFAULTCOLOR);
        ASSERT_NE(icon, nullptr) << "Windows cannot decode the image of " << size;
        EXPECT_EQ(DecodedWidth(icon), size);
        DestroyIcon(icon);
    }
}

TEST_F(ResourcesTest, VersionNamesTheProgramAndItsLicence) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(QUIREBIND_EXE, &ignored);
    ASSERT_GT(size, 0u);
    std::vector<BYTE> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(QUIREBIND_EXE, 0, size, info.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The root block is the fixed part of the version; fixed points into info, which must stay
    // alive while it is read.
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
    EXPECT_EQ(VersionText(info, L"ProductName"), L"Quirebind");
    EXPECT_EQ(VersionText(info, L"OriginalFilename"), L"quirebind.exe");
    EXPECT_EQ(VersionText(info, L"FileVersion"), Wide(QB_VERSION));
    EXPECT_EQ(VersionText(info, L"CompanyName"), L"Quirebind authors");
    const std::wstring copyright = VersionText(info, L"LegalCopyright");
    EXPECT_NE(copyright.find(L"Quirebind authors"), std::wstring::npos) << copyright;
    EXPECT_NE(copyright.find(L"MIT License"), std::wstring::npos) << copyright;
}
