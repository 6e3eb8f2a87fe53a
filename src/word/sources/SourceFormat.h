// Whether the engine read a source as the kind of file it is.
#pragma once

#include "SysUtils.h"

#include <com/sun/star/frame/XModel.hpp>

// Exception when the engine fell back to its plain-text filter for path
// although the file is not text: a damaged Word, RTF or ZIP file, or other
// binary data, which would otherwise go in as pages of garbage.
void CheckReadAsWhatItIs(const String& path, const css::uno::Reference<css::frame::XModel>& model);
