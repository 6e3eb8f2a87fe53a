// The pass that keeps what a field of the document's own shows. A field of
// the document's properties (its title, author, file name, a date of it, a
// property of its own naming) or its user fields, fixed or not, goes to a Word
// file as a field of that kind, which shows the properties of the file it
// is in: in the target those are the target's, not the source's, and a
// property of the source's own naming is not there at all. A count of the
// document (its pages, words, pictures: "page 2 of 3") counts the whole
// file it is in. Fields of the page (its number) and of the moment (today's
// date) stay fields.
#pragma once

#include "odf/FlatOdf.h"

// Replaces every field of the text and the master pages that is fixed,
// shows a property of the document or counts it, by what it shows. A count
// shows what the document had when it was last laid out.
void FixFieldsAsText(TFlatOdf& odf);
