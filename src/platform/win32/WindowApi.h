// The window enumeration API is the system's own.
#pragma once

#include <windows.h>
