#include "WordDetection.h"

#include "Lists.h"
#include "WindowList.h"

#include <cstdint>

namespace {

constexpr int TitleBufferSize = 80;  // 79 characters and the terminator

void* AsItem(HWND window) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(window)); }

HWND AsWindow(void* item) { return static_cast<HWND>(reinterpret_cast<std::uintptr_t>(item)); }

// Keeps the windows a user would see as applications in the task bar.
bool CollectWindow(HWND window, LPARAM value) {
    if (!IsWindowVisible(window)) return true;
    const HWND owner = static_cast<HWND>(GetWindowLong(window, GWL_HWNDPARENT));
    if (owner != 0 && owner != GetDesktopWindow()) return true;
    if (GetWindowLong(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) return true;
    reinterpret_cast<TList*>(value)->Add(AsItem(window));
    return true;
}

}  // namespace

bool DetectOpenWord() {
    bool WordIsOpen = false;
    TList WindowList;
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&WindowList));
    for (int i = 0; i < WindowList.Count(); ++i) {
        const String title = GetWindowText(AsWindow(WindowList[i]), TitleBufferSize);
        if (!title.empty() && Pos("microsoft word", AnsiLowerCase(title)) > 0) WordIsOpen = true;
    }
    return WordIsOpen;
}
