// The pass that numbers each document's captions from 1. A sequence field
// ("Table 1", "Figure 2") counts the fields of its variable through the
// whole document it is in, in the engine and in a Word file (SEQ) alike, so
// a later source's "Table 1" showed as "Table 4". A source whose fields
// count a variable that an earlier one's counted too counts one of its
// own instead ("Table_2"), which the captions' text does not show.
#pragma once

#include "odf/FlatOdf.h"
#include "odf/UsedNames.h"

// Renames the sequence variables of odf that the target's documents have
// counted (counted), in their declarations, fields, formulas and the
// indexes that list their captions, and notes those it counts.
void NumberSequencesApart(TFlatOdf& odf, TUsedNames& counted);
