// The Windows installer, run as a user would run it (silently here): what
// it puts where, per user, and what its uninstaller takes away again.
#include "WideText.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <thread>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const wchar_t* const UninstallKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quirebind";

fs::path ProgramFolder() {
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return fs::path(std::wstring(path, n)).parent_path();
}

fs::path Beside(const wchar_t* relative) { return (ProgramFolder() / relative).lexically_normal().make_preferred(); }

fs::path KnownFolder(REFKNOWNFOLDERID id) {
    wchar_t* path = nullptr;
    SHGetKnownFolderPath(id, 0, nullptr, &path);
    const fs::path folder = path ? path : L"";
    CoTaskMemFree(path);
    return folder;
}

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Runs a program to its end; its exit code.
DWORD RunToEnd(const fs::path& program, const std::wstring& arguments) {
    std::wstring commandLine = L"\"" + program.wstring() + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return GetLastError();
    DWORD code = STILL_ACTIVE;
    if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0) GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return code;
}

std::optional<DWORD> Number(HKEY root, const wchar_t* key, const wchar_t* name) {
    DWORD data = 0;
    DWORD size = sizeof data;
    if (RegGetValueW(root, key, name, RRF_RT_REG_DWORD, nullptr, &data, &size) != ERROR_SUCCESS) return std::nullopt;
    return data;
}

std::optional<std::wstring> Value(HKEY root, const wchar_t* key, const wchar_t* name) {
    wchar_t data[1024];
    DWORD size = sizeof data;
    if (RegGetValueW(root, key, name, RRF_RT_REG_SZ, nullptr, data, &size) != ERROR_SUCCESS) return std::nullopt;
    return std::wstring(data);
}

fs::path ShortcutTarget(const fs::path& link) {
    IShellLinkW* shortcut = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&shortcut))))
        return {};
    IPersistFile* file = nullptr;
    wchar_t target[MAX_PATH] = L"";
    if (SUCCEEDED(shortcut->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        if (SUCCEEDED(file->Load(link.c_str(), STGM_READ))) shortcut->GetPath(target, MAX_PATH, nullptr, 0);
        file->Release();
    }
    shortcut->Release();
    return target;
}

// Whether done() holds before the time is up.
bool Within(std::chrono::seconds time, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + time;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(100ms);
    }
    return true;
}

TEST(InstallerTest, InstallsForTheUserAloneAndUninstallsAllButTheSettings) {
    const fs::path installer = Beside(QB_INSTALLER);
    const fs::path folder = KnownFolder(FOLDERID_LocalAppData) / L"Programs" / L"Quirebind";
    const fs::path link = KnownFolder(FOLDERID_Programs) / L"Quirebind.lnk";
    ASSERT_TRUE(fs::exists(installer)) << installer;
    EXPECT_NE(Bytes(installer).find(R"(level="asInvoker")"), std::string::npos) << "asks for no administrator rights";

    HKEY settings;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Quirebind\\config", 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                              &settings, nullptr),
              ERROR_SUCCESS);
    const std::wstring remembered = L"C:\\Документы\\";
    RegSetValueExW(settings, L"source_path", 0, REG_SZ, reinterpret_cast<const BYTE*>(remembered.c_str()),
                   static_cast<DWORD>((remembered.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(settings);

    ASSERT_EQ(RunToEnd(installer, L"/S"), 0u);
    EXPECT_EQ(Bytes(folder / L"quirebind.exe"), Bytes(Beside(QUIREBIND_EXE))) << folder;
    EXPECT_TRUE(fs::exists(folder / L"uninstall.exe"));
    EXPECT_EQ(Bytes(folder / L"LICENSE.txt"), Bytes(Beside(QB_LICENCE))) << "the licence goes with the copy";
    EXPECT_EQ(ShortcutTarget(link), folder / L"quirebind.exe") << link;
    EXPECT_EQ(Value(HKEY_CURRENT_USER, UninstallKey, L"DisplayName"), L"Quirebind");
    EXPECT_EQ(Value(HKEY_CURRENT_USER, UninstallKey, L"DisplayVersion"), Wide(QB_VERSION));
    EXPECT_EQ(Value(HKEY_CURRENT_USER, UninstallKey, L"UninstallString"), L"\"" + (folder / L"uninstall.exe").wstring() + L"\"");
    EXPECT_EQ(Value(HKEY_CURRENT_USER, UninstallKey, L"Publisher"), L"Quirebind authors");
    EXPECT_EQ(Value(HKEY_CURRENT_USER, UninstallKey, L"URLInfoAbout"), Wide(QB_HOMEPAGE));
    std::uintmax_t bytes = 0;
    for (const auto& file : fs::directory_iterator(folder)) bytes += file.file_size();
    const auto kib = Number(HKEY_CURRENT_USER, UninstallKey, L"EstimatedSize");
    ASSERT_TRUE(kib.has_value()) << "no EstimatedSize";
    EXPECT_EQ(*kib, bytes / 1024) << "KiB of the " << bytes << " bytes installed";
    EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, UninstallKey, L"DisplayName"), std::nullopt) << "nothing for all users";

    // The uninstaller runs on from a copy of itself, so that it can remove itself.
    ASSERT_EQ(RunToEnd(folder / L"uninstall.exe", L"/S"), 0u);
    EXPECT_TRUE(Within(30s, [&] { return !fs::exists(folder); })) << folder;
    EXPECT_FALSE(fs::exists(link));
    EXPECT_EQ(Value(HKEY_CURRENT_USER, UninstallKey, L"DisplayName"), std::nullopt);
    EXPECT_EQ(Value(HKEY_CURRENT_USER, L"Software\\Quirebind\\config", L"source_path"), remembered)
        << "the user's settings stay";
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Quirebind");
}

}  // namespace
