// Whether the engine read a source as the kind of file it is.
#pragma once

#include "SysUtils.h"

#include <com/sun/star/frame/XModel.hpp>

// Exception when the engine fell back to its plain-text filter for path
// although the file is not text: a damaged Word, RTF or ZIP file, or other
// binary data, which would otherwise go in as pages of garbage.
void CheckReadAsWhatItIs(const String& path, const css::uno::Reference<css::frame::XModel>& model);

// Exception when the first bytes of path are none of a Word (OLE2), RTF or
// ZIP file's, nor text: checked before any engine reads it, as the engine
// reads all of a file, twice, before it finds it is no document.
void CheckKnownKind(const String& path);
