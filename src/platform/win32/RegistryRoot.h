// The root keys are the registry's own.
#pragma once

#include <windows.h>

using TRootKey = HKEY;
