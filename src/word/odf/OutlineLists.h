// The pass that keeps a document's heading numbers. The engine numbers
// headings by the outline style, one for the whole document: an inserted
// document's gives way to the target's, and the headings of every source
// would count on from those before. Word holds heading numbers as a list
// like any other, of which a file has many: a source's numbered outline
// becomes a list style of its own, and its headings the items of one list
// of that style.
#pragma once

#include "odf/FlatOdf.h"

// A heading the outline numbers at a level of its list other than its
// outline level ("2.3.1" under a Heading 2, as Word files can have it):
// the engine's flat export writes the outline level alone, so the level,
// counted from 1, comes as this attribute, in this namespace, of the
// paragraph properties of the heading's automatic style.
inline constexpr const char* OutlineListLevelNamespace = "urn:quirebind:outline";
inline constexpr const char* OutlineListLevelAttribute = "qb:list-level";

// Turns a numbered outline style into a list style and puts every heading
// it numbers (one in no list, whose style names no list style of its own)
// into a list of it, at its level in the outline's list; the outline style
// and the attributes of those levels go.
void OutlineAsList(TFlatOdf& odf);
