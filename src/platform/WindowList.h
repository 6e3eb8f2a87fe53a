// The desktop's top-level windows, read through the classic window
// enumeration API (EnumWindows, IsWindowVisible, GetWindowLong,
// GetDesktopWindow, GetWindowText). The backend's WindowApi.h supplies those
// names: the system's own where it has them, a stand-in over the window
// system where it has not.
#pragma once

#include "WindowApi.h"
