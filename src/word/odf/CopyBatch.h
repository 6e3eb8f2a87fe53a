// Sources' copies gathered to go into the target as one document. The
// engine's insertion costs much the same for one page as for many, so a
// hidden target takes the copies of the documents that follow one another
// in one insertion, made when something else is asked of it.
//
// One import reads the gathered copies as one, where separate insertions
// would each have read their own: so each copy keeps apart what is its
// own. Its automatic styles take names of their own, and so do its fonts
// where another copy defines a font of the same name differently, and the
// names an import pairs within one document (notes and references to them,
// sequence references, annotations, index marks, list and element ids).
// Named styles, master pages and declarations of the same name are the
// same by then (see TNaming), and the first one stands, as the target's
// would. Between copies, the empty closing paragraph of one goes as the
// next goes into it (see ClosingParagraph.h), unless both are enclosed.
#pragma once

#include "odf/FlatOdf.h"
#include "odf/TextEdges.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

class TCopyBatch {
public:
    // Whether copy can be read with others: nothing in it that an import
    // ties to what came before it in the same document (tracked changes,
    // forms, links, chained frames, lists that go on from the last one of
    // their style), no embedded objects, nor anything else this does not
    // know how to keep apart.
    static bool Takes(const TFlatOdf& copy);

    // Adds a copy that Takes, whose text has edges; size: that of the flat
    // copy it was read from.
    void Add(std::unique_ptr<TFlatOdf> copy, const TTextEdges& edges, uintmax_t size);
    bool Empty() const { return count == 0; }
    // So many copies are gathered that they had better go in, which keeps
    // the program's memory bounded however many documents follow.
    bool Full() const;
    // How the gathered text begins and ends.
    const TTextEdges& Edges() const { return edges; }
    // Writes the gathered copies as one package at path.
    void Write(const String& path) const;
    // Starts over.
    void Clear();

private:
    std::unique_ptr<TFlatOdf> combined;
    int count = 0;
    uintmax_t bytes = 0;
    TTextEdges edges;
    // What the combined document defines: named styles and master pages
    // by family and name, other named items by element and name.
    std::set<std::pair<int, std::string>> defined;

    void Merge(TFlatOdf& copy, const TTextEdges& copyEdges);
    void NoteDefined(pugi::xml_node section);
    // Moves the copy's items of a section the combined one has none of.
    void MergeDefinitions(pugi::xml_node from, pugi::xml_node to);
    void MergeFonts(TFlatOdf& copy, const std::string& prefix);
    void MergeText(TFlatOdf& copy, const TTextEdges& copyEdges);
};
