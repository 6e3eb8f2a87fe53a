// The pass that keeps where a document's bare tabs fall. Tab stops between
// and after a paragraph's own fall every so far, and that distance is one
// for the whole target (the first source's): a later source with another
// gets its grid as tab stops of its own, which go with each paragraph.
#pragma once

#include "odf/FlatOdf.h"

#include <optional>

// Where the target's bare tabs fall: every targetDistance centimetres,
// unknown before the first source, whose distance it takes. A source with
// another distance gets its own as tab stops: every paragraph style that
// has tab stops of its own, and every one at the root, gets a stop every
// distance (in whole twips, as the engine reads it) after its last, short
// of the right margin of its narrowest page; a numbered paragraph gets it
// after its list's tab, unless the target's stops count from a paragraph's
// indent (fromIndent), as Word's do not. Called before the default styles
// are folded away.
// A list's tab with no place of its own goes to the next stop, or, where a
// document says so (indentsToo: a .docx does), to the paragraph's indent,
// which the target does not do: such a source gets its lists' tabs at the
// indent as stops, whatever its distance.
void KeepDefaultTabStops(TFlatOdf& odf, std::optional<double>& targetDistance, bool fromIndent, bool indentsToo);

// The distance odf's bare tabs fall at, in centimetres.
double DefaultTabDistance(const TFlatOdf& odf);
