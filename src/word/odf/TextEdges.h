// The pass that starts a document on a page of its own. A document goes
// into the empty paragraph the one before it left at the end of the
// target (or the target's first), which then takes the look of the
// document's first paragraph; the page break, the page style and the
// restart of page numbers travel with that paragraph or table, in an
// automatic style of its own, so that nothing is left to set once the
// document is in.
#pragma once

#include "odf/FlatOdf.h"
#include "SysUtils.h"

// What the text ends in, and so what becomes of the paragraph it goes into,
// which is left behind it. A Word section ends at a paragraph's end: a
// section of the text ending in a paragraph ends there, as alone, where
// nothing follows it, and an empty paragraph behind it would be a line
// the text alone does not have, which goes onto a page of its own behind
// a full one. A table ends no section, and one after it keeps the
// paragraph between them. (Before a table that starts a page, the DOC
// export itself puts an empty paragraph behind a section.)
enum class TTextEnd { Paragraph, Section, Table };

// How the text begins and ends, and what else the target needs to know of
// it once it is in.
struct TTextEdges {
    // The text begins in a table, section or index, which no paragraph
    // joins: the one it goes into would stay in front of it, empty.
    bool enclosedStart = false;
    // The text begins in a list, whose first paragraph would give the one
    // it goes into its list but not its level in it, nor so its number: an
    // empty paragraph of its own in front takes that join instead, and
    // goes once the text is in.
    bool joinTaken = false;
    // What the text ends in; a section ending in a table counts as a table.
    TTextEnd end = TTextEnd::Paragraph;
    // It brings tracked changes as bookmarks, to be made again once it is
    // in (see ChangeMarks.h): the target looks for them only then.
    bool markedChanges = false;
};

// The style:name of the master page the text starts with: its first
// paragraph's or table's, through their styles, else the default one.
String FirstPageStyle(const TFlatOdf& odf);

// Has the first paragraph or table start a page on master (a style:name
// in odf), numbered 1 unless its style numbers it; a text without either
// gets an empty paragraph for it, and a text beginning in a list one in
// front of the list to take the join.
TTextEdges StartOnOwnPage(TFlatOdf& odf, const String& master);

// The pass that ends a document in an empty paragraph of its own. The
// paragraph the document goes into is split around it, and the document's
// last paragraph would be joined with the part after, which keeps that
// one's style and formatting: the empty paragraph takes that join instead
// and is left at the end of the target, where the next document goes into
// it and a saved document ends before it.
void AddClosingParagraph(TFlatOdf& odf);

// Whether node is such a paragraph.
bool IsClosingParagraph(pugi::xml_node node);
