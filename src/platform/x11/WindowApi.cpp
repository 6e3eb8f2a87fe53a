#include "WindowList.h"

namespace {

std::unique_ptr<TWindowSystem>& Current() {
    static std::unique_ptr<TWindowSystem> system = CreateX11WindowSystem();
    return system;
}

}  // namespace

TWindowSystem& WindowSystem() { return *Current(); }

void SetWindowSystem(std::unique_ptr<TWindowSystem> system) {
    Current() = system ? std::move(system) : CreateX11WindowSystem();
}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM value) {
    for (HWND window : WindowSystem().TopLevelWindows())
        if (!callback(window, value)) break;
    return TRUE;
}

BOOL IsWindowVisible(HWND window) {
    const auto record = WindowSystem().Describe(window);
    return record && record->Visible;
}

LONG_PTR GetWindowLongPtr(HWND window, int index) {
    const auto record = WindowSystem().Describe(window);
    if (!record) return 0;
    switch (index) {
    case GWLP_HWNDPARENT: return record->Owner;
    case GWL_EXSTYLE: return record->Tool ? WS_EX_TOOLWINDOW : 0;
    default: throw EInvalidOperation("GetWindowLongPtr: unsupported index " + IntToStr(index));
    }
}

HWND GetDesktopWindow() { return WindowSystem().Desktop(); }

String WindowTitle(HWND window, int maxCount) {
    const auto record = WindowSystem().Describe(window);
    return record ? LeftChars(record->Title, maxCount - 1) : String();
}

String WindowClass(HWND window) {
    const auto record = WindowSystem().Describe(window);
    return record ? record->Class : String();
}
