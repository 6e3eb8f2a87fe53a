// The pass that keeps what a fixed field shows. A field fixed to its value
// (the author, a date, the title, as the document had them) goes to a Word
// file as a field of that kind, which shows the properties of the file it
// is in: in the target those are the target's, not the source's.
#pragma once

#include "odf/FlatOdf.h"

// Replaces every field of the text and the master pages that is fixed by
// what it shows.
void FixFieldsAsText(TFlatOdf& odf);
