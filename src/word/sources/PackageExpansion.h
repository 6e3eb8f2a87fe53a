// What a ZIP package (docx, ODF) says its parts expand to, read from its
// central directory before any engine reads it: a small package can hold
// more text than the engine can hold in memory, and the engine that dies of
// it takes every document it was building along.
#pragma once

#include "SysUtils.h"

#include <cstdint>

// Exception with the sizes when the file at path, of size bytes, is a
// package whose parts together expand past 64 times its size (or past
// 64 MiB, for a package smaller than 1 MiB), or any one of them past
// 512 MiB. The engine's reader finds a package by the directory at its end,
// whatever comes first, and so does this; a file with no such directory,
// or one that does not hold together, is no package the engine would read.
void CheckPackageExpansion(const String& path, uint64_t size);
