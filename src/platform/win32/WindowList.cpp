#include "WindowList.h"

#include "WideText.h"

#include <vector>

String WindowTitle(HWND window, int maxCount) {
    if (maxCount <= 0) return {};
    std::vector<wchar_t> buffer(static_cast<size_t>(maxCount) + 1, L'\0');
    const int n = GetWindowTextW(window, buffer.data(), maxCount);
    return n > 0 ? Narrow(buffer.data(), static_cast<size_t>(n)) : String();
}

String WindowClass(HWND window) {
    wchar_t name[257];  // class names are at most 256 characters
    const int n = GetClassNameW(window, name, 257);
    return n > 0 ? Narrow(name, static_cast<size_t>(n)) : String();
}
