// The settings each engine's fresh profile starts with.
#pragma once

#include "SysUtils.h"

// Writes them into the profile folder; Exception with the cause when it
// cannot.
void WriteSettings(const String& profile);
