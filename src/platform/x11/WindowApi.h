// Top-level windows of the desktop under the names and in the shape of the
// classic window enumeration API. The facts come from a window system
// backend: X11 in the program, window records in tests.
#pragma once

#include "SysUtils.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// Handles are integers here (X11 window ids, record numbers in tests), as
// wide as a pointer so that the same casts serve as with the system's.
using HWND = std::intptr_t;
using LPARAM = std::intptr_t;
using LONG_PTR = std::intptr_t;
using BOOL = int;
constexpr BOOL FALSE = 0;
constexpr BOOL TRUE = 1;
#define CALLBACK
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);

constexpr int GWLP_HWNDPARENT = -8;
constexpr int GWL_EXSTYLE = -20;
constexpr LONG_PTR WS_EX_TOOLWINDOW = 0x80;

struct TWindowRecord {
    HWND Handle = 0;
    bool Visible = false;
    HWND Owner = 0;  // 0 for none
    bool Tool = false;
    String Title;
    String Class = {};  // WM_CLASS's class part, empty when not set
};

class TWindowSystem {
public:
    virtual ~TWindowSystem() = default;
    // Top-level windows, topmost application windows first where known.
    virtual std::vector<HWND> TopLevelWindows() = 0;
    // The window's facts; nullopt when it no longer exists.
    virtual std::optional<TWindowRecord> Describe(HWND window) = 0;
    virtual HWND Desktop() = 0;
};

// The X11 backend: the window manager's client list when there is one, else
// the root's children. Connects to $DISPLAY on first use; without $DISPLAY
// it sees no windows. A broken connection is an error of the call.
std::unique_ptr<TWindowSystem> CreateX11WindowSystem();

// The backend in use: X11 unless a test installed another.
TWindowSystem& WindowSystem();
void SetWindowSystem(std::unique_ptr<TWindowSystem> system);

// Calls callback for every top-level window while it returns TRUE.
BOOL EnumWindows(WNDENUMPROC callback, LPARAM value);
BOOL IsWindowVisible(HWND window);
// GWLP_HWNDPARENT: the owner (0 for none); GWL_EXSTYLE: WS_EX_TOOLWINDOW or 0.
LONG_PTR GetWindowLongPtr(HWND window, int index);
HWND GetDesktopWindow();
