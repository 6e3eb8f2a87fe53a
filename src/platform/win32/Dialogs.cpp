#include "Dialogs.h"

#include "WideText.h"
#include "Win32Toolkit.h"

#include <commdlg.h>
#include <shlobj.h>

#include <vector>

namespace {

// "A|*.a|B|*.*" as the dialog's list of zero-terminated texts.
std::wstring FilterList(const String& filter) {
    std::wstring list = Wide(filter);
    for (wchar_t& c : list)
        if (c == L'|') c = L'\0';
    return list + std::wstring(2, L'\0');
}

// The default extension without its "*." ("*.doc" gives "doc").
std::wstring Extension(const String& defaultExt) {
    std::wstring ext = Wide(defaultExt);
    const size_t dot = ext.rfind(L'.');
    return dot == std::wstring::npos ? ext : ext.substr(dot + 1);
}

}  // namespace

TSaveDialog::TSaveDialog(TForm*) {}

bool TSaveDialog::Execute() {
    std::vector<wchar_t> file(32768, L'\0');
    const std::wstring name = Wide(FileName).substr(0, file.size() - 1);
    std::copy(name.begin(), name.end(), file.begin());
    const std::wstring filters = FilterList(Filter), initialDir = Wide(InitialDir), ext = Extension(DefaultExt);

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = GetActiveWindow();
    dialog.lpstrFilter = Filter.empty() ? nullptr : filters.c_str();
    dialog.nFilterIndex = static_cast<DWORD>(FilterIndex);
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrInitialDir = InitialDir.empty() ? nullptr : initialDir.c_str();
    dialog.lpstrDefExt = ext.empty() ? nullptr : ext.c_str();
    dialog.Flags = OFN_EXPLORER;
    if (Options & ofOverwritePrompt) dialog.Flags |= OFN_OVERWRITEPROMPT;
    if (Options & ofPathMustExist) dialog.Flags |= OFN_PATHMUSTEXIST;
    if (Options & ofNoNetworkButton) dialog.Flags |= OFN_NONETWORKBUTTON;
    if (Options & ofReadOnly) dialog.Flags |= OFN_READONLY;
    if (!GetSaveFileNameW(&dialog)) return false;
    FileName = Narrow(file.data(), wcslen(file.data()));
    FilterIndex = static_cast<int>(dialog.nFilterIndex);
    Options = (dialog.Flags & OFN_READONLY) ? (Options | ofReadOnly) : (Options & ~unsigned{ofReadOnly});
    return true;
}

String BrowseForFolderDialog(TForm* owner, const String& title) {
    const HWND ownerWindow = owner ? WindowOf(*owner) : nullptr;
    PIDLIST_ABSOLUTE root = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(ownerWindow, CSIDL_DRIVES, &root))) root = nullptr;
    std::vector<wchar_t> displayName(MAX_PATH, L'\0');
    const std::wstring caption = Wide(title);
    BROWSEINFOW browse{};
    browse.hwndOwner = ownerWindow;
    browse.pidlRoot = root;
    browse.pszDisplayName = displayName.data();
    browse.lpszTitle = caption.c_str();
    browse.ulFlags = 0;
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&browse);
    wchar_t path[MAX_PATH] = L"";
    String result;
    if (chosen && SHGetPathFromIDListW(chosen, path)) result = Narrow(path, wcslen(path));
    CoTaskMemFree(chosen);
    CoTaskMemFree(root);
    return result;
}
