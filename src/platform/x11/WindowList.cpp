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

bool EnumWindows(WNDENUMPROC callback, LPARAM value) {
    for (HWND window : WindowSystem().TopLevelWindows())
        if (!callback(window, value)) break;
    return true;
}

bool IsWindowVisible(HWND window) {
    const auto record = WindowSystem().Describe(window);
    return record && record->Visible;
}

long GetWindowLong(HWND window, int index) {
    const auto record = WindowSystem().Describe(window);
    if (!record) return 0;
    switch (index) {
    case GWL_HWNDPARENT: return static_cast<long>(record->Owner);
    case GWL_EXSTYLE: return record->Tool ? WS_EX_TOOLWINDOW : 0;
    default: throw EInvalidOperation("GetWindowLong: unsupported index " + IntToStr(index));
    }
}

HWND GetDesktopWindow() { return WindowSystem().Desktop(); }

String GetWindowText(HWND window, int maxCount) {
    const auto record = WindowSystem().Describe(window);
    return record ? LeftChars(record->Title, maxCount - 1) : String();
}
