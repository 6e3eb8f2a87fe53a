// A flat ODF document written as the packaged ODF the engine inserts
// (insertDocumentFromURL adds nothing from a flat file) and loads styles
// from: a ZIP archive of stored entries.
#pragma once

#include "odf/FlatOdf.h"

// Writes odf's styles, automatic styles and text at path, and each embedded
// object's document as a document of the package. Meta data and
// settings stay behind, and so do scripts: nothing of a source can run.
// Exception when path cannot be written in full.
void WriteOdfPackage(const TFlatOdf& odf, const String& path);
