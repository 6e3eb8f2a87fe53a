// The pass over a flat copy that takes out what of its OLE objects the
// engine cannot carry on from a flat file:
// - References to OLE storage. A Word field that links an object of
//   another file (LINK) keeps the link's own data in the document's
//   storage, under a name the field carries. A flat copy has no storage:
//   the name refers to nothing in any document the copy goes into, and the
//   DOC export, which copies the storage named into the Word file, then
//   fails the whole save. Without the name the field keeps its code and
//   the result it shows, and writes them as a field of its own.
// - The meta data of an embedded object's document. A flat file holds the
//   object's document inline, with the properties of its own that a Word
//   file gives it; the engine cannot read back a flat file in which such a
//   document has a property of a user's naming, and a package carries no
//   embedded object's meta data anyway.
#pragma once

#include "SysUtils.h"

// Removes those from the flat copy at path, which is rewritten only when
// it has one.
void DropOleLeftovers(const String& path);
