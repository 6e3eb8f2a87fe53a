// The pass that leaves each picture as itself. A frame holding a picture
// in a format other programs may not read (a Windows metafile, say) holds
// a bitmap of it after it as a fallback; in a packaged copy the engine
// takes the bitmap, and the picture's vectors and text are lost.
#pragma once

#include "odf/FlatOdf.h"

// Removes every picture of a frame after its first.
void DropImageFallbacks(TFlatOdf& odf);
