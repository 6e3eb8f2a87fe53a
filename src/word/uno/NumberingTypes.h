// The engine's numbering type for an ODF number format ("1", "i", "I",
// "a", "A"); arabic for any other.
#pragma once

#include <sal/types.h>

#include <string>

sal_Int16 NumberingType(const std::string& format);
