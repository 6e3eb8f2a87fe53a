// How notes are numbered. The engine numbers a whole document's footnotes
// one way and its endnotes another, and neither the loading of a
// document's styles nor its insertion carries its notes configuration: the
// target numbers notes the engine's default way unless told. A Word file
// has one numbering of each too, so the target numbers each class of notes
// the way the first source with notes of that class does.
#pragma once

#include "odf/FlatOdf.h"

#include <optional>
#include <string>

// One class of a source's notes, as its text:notes-configuration states.
struct TNoteNumbering {
    std::string format = "";
    int startValue = 0;  // the first note's number, less one
    std::string restart = "document";  // "page", "chapter" or "document"
    bool atDocumentEnd = false;  // footnotes gathered at the document's end
    std::string prefix = "", suffix = "";

    bool operator==(const TNoteNumbering&) const = default;
};

struct TNoteNumberings {
    // Of each class the source has notes of.
    std::optional<TNoteNumbering> footnotes, endnotes;
    bool Any() const { return footnotes || endnotes; }
};

TNoteNumberings ReadNoteNumberings(const TFlatOdf& odf);
