// The pass that keeps what a fixed field or a count of the document shows.
// A field fixed to its value (the author, a date, the title, as the
// document had them) goes to a Word file as a field of that kind, which
// shows the properties of the file it is in: in the target those are the
// target's, not the source's. A count of the document (its pages, words,
// pictures: "page 2 of 3") counts the whole file it is in.
#pragma once

#include "odf/FlatOdf.h"

// Replaces every field of the text and the master pages that is fixed, or
// counts the document, by what it shows. A count shows what the document
// had when it was last laid out.
void FixFieldsAsText(TFlatOdf& odf);
