// The pass that keeps a document's default styles: an inserted document's
// style:default-style elements are dropped by the engine (the target keeps
// its own), so their values go into every style of the family that has no
// parent, under what the style sets itself.
#pragma once

#include "odf/FlatOdf.h"

void FoldDefaultStyles(TFlatOdf& odf);

// The pass that states what a document's defaults leave unsaid. A value
// its default paragraph style does not set is the engine's own, and the
// target, a new document, sets some of those otherwise (pair kerning on):
// stated, they are folded into the root styles with the rest.
void StateImpliedDefaults(TFlatOdf& odf);
