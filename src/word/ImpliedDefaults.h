// The pass that states what a document's defaults leave unsaid. A value
// its default paragraph style does not set is the engine's own, and the
// target, a new document, sets some of those otherwise (pair kerning on):
// stated, they are folded into the root styles with the rest.
#pragma once

#include "FlatOdf.h"

void StateImpliedDefaults(TFlatOdf& odf);
