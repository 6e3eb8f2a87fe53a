// The pass that ends a document in an empty paragraph of its own. The
// paragraph the document goes into is split around it, and the document's
// last paragraph would be joined with the part after, which keeps that
// one's style and formatting: the empty paragraph takes that join instead
// and is left at the end of the target, where the next document goes into
// it and a saved document ends before it.
#pragma once

#include "FlatOdf.h"

void AddClosingParagraph(TFlatOdf& odf);

// Whether node is such a paragraph.
bool IsClosingParagraph(pugi::xml_node node);
