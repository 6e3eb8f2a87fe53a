// The pass that carries a document's tracked changes into the target.
// Inserting a document, the engine reads its changes as a document loaded
// to be inserted, which takes none: a deletion's text goes with it, and an
// insertion or a change of format stays as plain text, with no author or
// date. So each changed region becomes a bookmark over the same text whose
// name says what the change was, by whom and when, and once the copy is
// in, the target makes the change again over it (see
// writer/RemadeChanges.h). The package holds all it takes: inserted again,
// alone, gathered with others or into a rebuilt document, it brings its
// changes again.
#pragma once

#include "odf/FlatOdf.h"

#include <optional>
#include <string>

struct TTrackedChange {
    // As the engine's text API names the kind: Insert, Delete or Format.
    std::string kind;
    std::string author;
    // As ODF writes it: 2024-05-01T10:30:00, maybe with a fraction.
    std::string date;
    std::string comment;
};

// Replaces the start and end marks of each changed region by a bookmark's,
// and drops the regions so replaced from the list of changes; whether it
// replaced any.
bool MarkTrackedChanges(TFlatOdf& odf);

// The change a bookmark of that name marks, or none for any other
// bookmark.
std::optional<TTrackedChange> MarkedChange(const std::string& bookmark);
