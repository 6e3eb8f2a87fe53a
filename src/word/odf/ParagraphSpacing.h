// The pass that keeps the space between a document's paragraphs. Where one
// paragraph's spacing below meets the next one's spacing above, the engine
// adds the two where the document's AddParaTableSpacing setting is on and
// takes the larger of them where it is off; the setting is one for the
// whole target (its first source's). A later source whose setting differs
// gets, on each paragraph that follows another, the spacing above that
// gives under the target's rule the space it had under its own; in a
// table's cell, where a paragraph keeps its spacing above on the cell's
// part on a later page, the one before it gets the spacing below instead.
#pragma once

#include "odf/FlatOdf.h"

// ownAdds and targetAdds: whether the source and the target add the two.
// Called before the default styles are folded away.
void KeepParagraphSpacing(TFlatOdf& odf, bool ownAdds, bool targetAdds);
