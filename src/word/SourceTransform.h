// A source's flat copy made ready for the target, one pass after another:
// default styles folded in, unused styles dropped, styles named against
// those the target has and every reference following, an empty closing
// paragraph added.
#pragma once

#include "OpeningParagraph.h"
#include "StyleNaming.h"
#include "SysUtils.h"

#include <optional>

struct TTransformed {
    // The master page the source's text starts with, under its name in the target.
    String firstPageStyle;
    // See TNaming.
    bool replacesEngineStyles;
    // Whether the copy ends in an empty paragraph to be removed once it is
    // in (see AddClosingParagraph).
    bool closingParagraph;
    TTextEdges edges;
};

// Reads the flat copy at from, writes what goes into the target at to as
// packaged ODF. tabDistance: see KeepDefaultTabStops.
TTransformed TransformSource(const String& from, const String& to, TResultStyles& result,
                             std::optional<double>& tabDistance);
