// The Win32 windows behind the toolkit's controls, for the Win32 backend and
// for tests that drive the windows directly.
#pragma once

#include "Toolkit.h"

#include <windows.h>

#include <functional>

class TNativeControl {
public:
    explicit TNativeControl(HWND window) : window(window) {}
    // Destroyed with its parent window; the form's own by the form.
    const HWND window;
    // A notification code of WM_COMMAND from the control.
    std::function<void(WORD code)> onCommand;
    // Painted in the window colour though read-only (the log).
    bool windowColour = false;
    // The child that had the focus when the form was deactivated.
    HWND lastFocus = nullptr;
};

inline HWND WindowOf(const TWinControl& control) { return control.Native().window; }
