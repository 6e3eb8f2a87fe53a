// A source document as the engine reads it, stored as one flat ODF file
// for the passes over its XML.
#pragma once

#include "SysUtils.h"

#include <com/sun/star/uno/XComponentContext.hpp>

#include <sys/stat.h>

// What tells whether a file is still the one read before: device, inode,
// size and modification time.
struct TFileState {
    dev_t device;
    ino_t inode;
    off_t size;
    timespec modified;
    bool operator==(const TFileState& other) const;
};

// The state of path; Exception when it is no file that can be inserted
// (missing, a folder, a device, empty, past 2 GiB, of no kind the engine
// reads documents of, a package that expands too far: see SourceFormat.h
// and PackageExpansion.h). No engine has read it yet.
TFileState InsertableFile(const String& path);

// Loads path in the engine of context read-only and with macros off, as a
// document model alone (no window, no layout: nothing of it is shown; a
// document with text boxes or counts of its pages or words is laid out in
// a hidden view, which keeps the boxes whole and counts),
// where a file the engine cannot read fails with its cause
// (insertDocumentFromURL would silently add nothing), and stores it as
// flat ODF at copy, without what of its OLE objects it cannot carry on (see
// OleObjects.h) and with the levels its headings have in a numbered outline's
// list (see OutlineListLevels.h). Exception too when the copy cannot be
// written in a Word document. Returns the file's state before it was read:
// a file changed while it was read no longer has it.
TFileState StoreFlatCopy(const css::uno::Reference<css::uno::XComponentContext>& context, const String& path,
                         const String& copy);

// Has the engine write a small Word file and store a flat copy of it, in
// folder, so that its filters are loaded before the first source.
void WarmUp(const css::uno::Reference<css::uno::XComponentContext>& context, const String& folder);
