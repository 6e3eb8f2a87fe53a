// The pass that keeps each document's references to its own bookmarks.
// Bookmark and reference mark names are one set for a whole document, in
// the engine and in a Word file alike. Inserting a document with a name
// the target has, the engine gives the new bookmark another name, but its
// references (a cross-reference's text or page, a link to it, a table of
// contents' entries) go on naming the earlier document's. So a later
// document's names that are taken become names of its own, and everything
// in it that names them follows.
#pragma once

#include "odf/FlatOdf.h"
#include "odf/UsedNames.h"

// Renames the bookmarks and reference marks of odf that the target's
// documents have used (used), with the cross-references and links that
// name them, and notes the names it uses.
void NameBookmarksApart(TFlatOdf& odf, TUsedNames& used);

// The pass that gives each heading one mark for references to it. The
// engine marks a heading that something refers to with a bookmark of a
// name of its own kind, and a Word file may hold two such on one heading
// (one from each program that wrote it). A document read keeps both, but
// an insertion keeps one mark of the kind per paragraph: the references to
// the other lost their heading and showed nothing. So one of them on each
// paragraph stays, the first over its text where one is (a reference to
// the text shows what that covers), and what names the others names it.
void OneHeadingMarkEach(TFlatOdf& odf);
