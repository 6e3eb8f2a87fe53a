// The pass that keeps a document's comments within it. Inserting a
// document, the engine puts the end of every comment's range at the end of
// what went in, in the paragraph the next document goes into: that one
// then holds more than nothing, and the engine joins the next document's
// first paragraph to it keeping its own look (no page of its own, the
// look of the paragraph before). A comment stays where it starts, its text
// and author kept; the range it marks goes.
#pragma once

#include "odf/FlatOdf.h"

// Removes the ends of comments' ranges from the text.
void DropCommentRanges(TFlatOdf& odf);
