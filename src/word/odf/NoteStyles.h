// The pass that names the styles of a document's note numbers. A notes
// configuration that names no style for the numbers in the text, or for
// those before the notes' text, stands for the engine's own styles of
// them, which the engine names only once it has laid the notes out: in a
// copy made without a layout those styles would go as unused, and the
// numbers take the target's look, not the document's.
#pragma once

#include "odf/FlatOdf.h"

void NameNoteStyles(TFlatOdf& odf);
