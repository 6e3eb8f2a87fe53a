// The pass over a flat copy that takes out its references to OLE storage.
// A Word field that links an object of another file (LINK) keeps the
// link's own data in the document's storage, under a name the field
// carries. A flat copy has no storage: the name refers to nothing in any
// document the copy goes into, and the DOC export, which copies the
// storage named into the Word file, then fails the whole save. Without
// the name the field keeps its code and the result it shows, and writes
// them as a field of its own.
#pragma once

#include "SysUtils.h"

// Removes those references from the flat copy at path, which is rewritten
// only when it has one.
void DropOleStorageNames(const String& path);
