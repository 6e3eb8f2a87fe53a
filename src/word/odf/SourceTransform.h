// A source's flat copy made ready for the target, one pass after another:
// default styles folded in, tracked changes marked to be made again,
// unused styles dropped, its paragraphs left out of the target's line
// numbers where it numbers none, styles named against those the target has and
// every reference following, its start on a page of its own and an empty
// closing paragraph added.
#pragma once

#include "odf/LayoutSettings.h"
#include "odf/LineNumbering.h"
#include "odf/NoteNumbering.h"
#include "odf/UsedNames.h"
#include "odf/StyleNaming.h"
#include "odf/TextEdges.h"
#include "SysUtils.h"

#include <memory>
#include <optional>

struct TTransformed {
    // What goes into the target.
    std::unique_ptr<TFlatOdf> odf;
    // See TNaming.
    bool replacesEngineStyles;
    TTextEdges edges;
    // How the source numbers its lines, if it does.
    std::optional<TLineNumbering> lineNumbering;
    // How it numbers each class of notes it has.
    TNoteNumberings noteNumberings;
};

// Reads the flat copy at from. target: the layout settings of the target,
// which takes its first source's: unknown before that one is read.
// numbersLines: the target numbers lines, so that a source that does not
// is left out of the numbers (see LineNumbering.h).
TTransformed TransformSource(const String& from, TResultStyles& result, TResultNames& names,
                             std::optional<TLayoutSettings>& target, bool numbersLines);
