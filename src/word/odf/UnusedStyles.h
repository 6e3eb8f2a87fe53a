// The pass that drops the named styles nothing in a document uses (the
// engine writes its whole standard set into every copy), so that only those
// a document needs are named, compared and brought into the target.
#pragma once

#include "odf/FlatOdf.h"

void DropUnusedStyles(TFlatOdf& odf);
