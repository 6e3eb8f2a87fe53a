#include "WordDetection.h"

#include "Lists.h"
#include "TextBytes.h"
#include "WindowList.h"

namespace {

constexpr int TitleBufferSize = 80;  // 79 characters and the terminator
// The class of Word's main window in every version. Since Word 2013 the
// title reads "Document1 - Word", so the title alone misses it.
// Class names are matched without regard to ASCII letter case.
constexpr const char* WordWindowClass = "OpusApp";

// Keeps the windows a user would see as applications in the task bar.
BOOL CALLBACK CollectWindow(HWND window, LPARAM value) {
    // TRUE means carry on: returning FALSE for a skipped window would end the enumeration before
    // later ones are seen.
    if (!IsWindowVisible(window)) return TRUE;
    const HWND owner = reinterpret_cast<HWND>(GetWindowLongPtr(window, GWLP_HWNDPARENT));
    if (owner && owner != GetDesktopWindow()) return TRUE;
    if (GetWindowLongPtr(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) return TRUE;
    reinterpret_cast<TList*>(value)->Add(reinterpret_cast<void*>(window));
    return TRUE;
}

}  // namespace

bool DetectOpenWord() {
    bool WordIsOpen = false;
    TList WindowList;
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&WindowList));
    for (int i = 0; i < WindowList.Count(); ++i) {
        const HWND window = reinterpret_cast<HWND>(WindowList[i]);
        const String title = WindowTitle(window, TitleBufferSize);
        if (!title.empty() && Pos("microsoft word", AnsiLowerCase(title)) > 0) WordIsOpen = true;
        if (SameAsciiCaseless(WindowClass(window), WordWindowClass)) WordIsOpen = true;
    }
    return WordIsOpen;
}
