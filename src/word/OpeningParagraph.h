// The pass that starts a document with an empty paragraph of its own. The
// engine joins a document's first paragraph with the paragraph it goes
// into, which keeps its own look (the spacing of the break before, say),
// and puts a table or section at the start behind that paragraph, a line
// lower than alone. The empty paragraph takes that join instead, and is
// removed once the document is in.
#pragma once

#include "FlatOdf.h"

// How the text begins and ends, as the target needs to know it.
struct TTextEdges {
    bool opened = false;  // an opening paragraph was added
    // The text ends in a table or section: the rest of the paragraph it
    // goes into is left behind that, empty.
    bool enclosedEnd = false;
};

TTextEdges AddOpeningParagraph(TFlatOdf& odf);
