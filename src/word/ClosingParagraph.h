// The pass that ends a document in an empty paragraph of its own. The
// paragraph the document goes into is split around it, and the document's
// last paragraph is joined with the part after, which keeps that one's
// style and formatting: the empty paragraph takes that join instead, and
// is removed once the document is in.
#pragma once

#include "FlatOdf.h"

// False where the text ends in something other than a paragraph (a table,
// a section), which keeps its own look and is left as it is.
bool AddClosingParagraph(TFlatOdf& odf);
