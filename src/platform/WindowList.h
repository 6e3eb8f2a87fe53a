// The desktop's top-level windows, read through the classic window
// enumeration API (EnumWindows, IsWindowVisible, GetWindowLongPtr,
// GetDesktopWindow). The backend's WindowApi.h supplies those names: the
// system's own where it has them, a stand-in over the window system where it
// has not. Titles and class names come as UTF-8 through WindowTitle and
// WindowClass.
#pragma once

#include "SysUtils.h"
#include "WindowApi.h"

// The title of window cut to at most maxCount - 1 characters (UTF-16 code
// units on Windows, Unicode characters elsewhere); empty for a window
// without a title or one that no longer exists.
String WindowTitle(HWND window, int maxCount);

// The name of the window's class: the class it was made with on Windows,
// the class part of WM_CLASS on X11; empty for a window that no longer
// exists.
String WindowClass(HWND window);
