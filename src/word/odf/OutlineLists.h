// The pass that keeps a document's heading numbers. The engine numbers
// headings by the outline style, one for the whole document: an inserted
// document's gives way to the target's, and the headings of every source
// would count on from those before. Word holds heading numbers as a list
// like any other, of which a file has many: a source's numbered outline
// becomes a list style of its own, and its headings the items of one list
// of that style.
#pragma once

#include "odf/FlatOdf.h"

// Turns a numbered outline style into a list style and puts every heading
// it numbers (one in no list, whose style names no list style of its own)
// into a list of it, at its outline level; the outline style goes.
void OutlineAsList(TFlatOdf& odf);
