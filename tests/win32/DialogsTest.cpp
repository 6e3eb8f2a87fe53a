// The shell's folder browser and the common save dialog, cancelled and
// confirmed from a watcher thread as a user would.
#include "Dialogs.h"
#include "DialogWatcher.h"
#include "WideText.h"
#include "Win32Toolkit.h"

#include <commctrl.h>
#include <commdlg.h>
#include <gtest/gtest.h>
#include <shellapi.h>
#include <shlobj.h>

#include <filesystem>
#include <fstream>

namespace {

class DialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application->CreateForm(form);
        form->SetClientSize(368, 416);
        form->Show();
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        folder = std::filesystem::path(temp) / (L"qb-dialogs-" + std::to_wstring(GetCurrentProcessId()));
        std::filesystem::create_directories(folder / L"Документы");
    }
    void TearDown() override {
        Application->DestroyForms();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    String Folder() const { return Narrow(folder.wstring()); }

    TForm* form = nullptr;
    std::filesystem::path folder;
};

// The text of the browser's tree item that TVM_GETNEXTITEM gives for which:
// TVGN_ROOT, where the browser starts; TVGN_CARET, what is selected.
std::wstring ItemText(HWND browser, WPARAM which) {
    const HWND tree = FindWindowExW(browser, nullptr, WC_TREEVIEWW, nullptr);
    if (!tree) return L"(no tree)";
    const auto root = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, which, 0));
    if (!root) return L"";
    wchar_t text[MAX_PATH] = L"";
    TVITEMW item{};
    item.mask = TVIF_TEXT;
    item.hItem = root;
    item.pszText = text;
    item.cchTextMax = MAX_PATH;
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return text;
}

std::wstring RootItemText(HWND browser) { return ItemText(browser, TVGN_ROOT); }

std::wstring SelectedItemText(HWND browser) { return ItemText(browser, TVGN_CARET); }

std::wstring MyComputerName() {
    PIDLIST_ABSOLUTE drives = nullptr;
    SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &drives);
    SHFILEINFOW info{};
    SHGetFileInfoW(reinterpret_cast<LPCWSTR>(drives), 0, &info, sizeof info, SHGFI_PIDL | SHGFI_DISPLAYNAME);
    CoTaskMemFree(drives);
    return info.szDisplayName;
}

}  // namespace

TEST_F(DialogsTest, FolderBrowserStartsAtTheDrivesAndGivesTheChosenPath) {
    const String title = "Выбор исходной папки, содержащей файлы MS Word.";
    std::wstring texts, root;
    HWND owner = nullptr;
    {
        DialogWatcher watcher([&](HWND browser) {
            texts = DialogWatcher::Texts(browser);
            root = RootItemText(browser);
            owner = GetWindow(browser, GW_OWNER);
            PostMessageW(browser, WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_EQ(BrowseForFolderDialog(form, title), "") << "cancelled";
        ASSERT_TRUE(watcher.Found());
    }
    EXPECT_NE(texts.find(Wide(title)), std::wstring::npos) << Narrow(texts);
    EXPECT_EQ(root, MyComputerName()) << "the tree starts at My Computer";
    EXPECT_EQ(owner, WindowOf(*form));

    const std::wstring chosen = (folder / L"Документы").wstring();
    {
        DialogWatcher watcher([&](HWND browser) {
            // Until the tree has filled, the browser's own start can undo a
            // selection; each request restarts the walk down the tree, so on
            // a loaded machine it is given a second to finish before the next.
            for (int waited = 0; waited < 15000 && SelectedItemText(browser) != L"Документы"; waited += 50) {
                if (waited % 1000 == 0)
                    SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(chosen.c_str()));
                Sleep(50);
            }
            PostMessageW(browser, WM_COMMAND, IDOK, 0);
        });
        EXPECT_EQ(BrowseForFolderDialog(form, title), Narrow(chosen));
        ASSERT_TRUE(watcher.Found());
    }
}

TEST_F(DialogsTest, SaveDialogCancelledChangesNothing) {
    TSaveDialog dialog(form);
    dialog.FileName = "result";
    dialog.InitialDir = Folder();
    dialog.Filter = "Документы Word|*.doc|Все файлы|*.*";
    dialog.FilterIndex = 0;
    HWND owner = nullptr;
    {
        DialogWatcher watcher([&](HWND box) {
            owner = GetWindow(box, GW_OWNER);
            PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_FALSE(dialog.Execute());
        ASSERT_TRUE(watcher.Found());
    }
    EXPECT_EQ(owner, WindowOf(*form)) << "owned by the active window";
    EXPECT_EQ(dialog.FileName, "result");
    EXPECT_EQ(dialog.FilterIndex, 0);
}

TEST_F(DialogsTest, SaveDialogConfirmedGivesTheFullPathWithTheDefaultExtension) {
    TSaveDialog dialog(form);
    dialog.FileName = "итог";
    dialog.InitialDir = Folder();
    dialog.DefaultExt = "*.doc";
    dialog.Filter = "Документы Word|*.doc|Все файлы|*.*";
    dialog.Options = ofOverwritePrompt | ofPathMustExist | ofNoNetworkButton;
    std::wstring texts;
    {
        DialogWatcher watcher([&](HWND box) {
            texts = DialogWatcher::Texts(box);
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        });
        ASSERT_TRUE(dialog.Execute());
        ASSERT_TRUE(watcher.Found());
    }
    EXPECT_EQ(dialog.FileName, Narrow((folder / L"итог.doc").wstring()));
    EXPECT_EQ(dialog.FilterIndex, 1) << "the entry that was shown";
    EXPECT_NE(texts.find(L"Документы Word"), std::wstring::npos) << Narrow(texts);

    // An existing file: the overwrite question comes, and Yes confirms.
    std::ofstream(folder / L"итог.doc") << "old";
    dialog.FileName = "итог";
    dialog.FilterIndex = 2;
    bool asked = false;
    {
        DialogWatcher watcher([&](HWND box) {
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            for (int waited = 0; waited < 5000; waited += 20) {
                if (const HWND question = DialogWatcher::Find(box)) {
                    asked = true;
                    PostMessageW(question, WM_COMMAND, IDYES, 0);
                    return;
                }
                Sleep(20);
            }
        });
        ASSERT_TRUE(dialog.Execute());
        ASSERT_TRUE(watcher.Found());
    }
    EXPECT_TRUE(asked) << "asked before replacing the file";
    EXPECT_EQ(dialog.FileName, Narrow((folder / L"итог.doc").wstring()));
    EXPECT_EQ(dialog.FilterIndex, 2) << "the entry the user left selected";
}
