// The pass that keeps a document's default styles: an inserted document's
// style:default-style elements are dropped by the engine (the target keeps
// its own), so their values go into every style of the family that has no
// parent, under what the style sets itself.
#pragma once

#include "FlatOdf.h"

void FoldDefaultStyles(TFlatOdf& odf);
