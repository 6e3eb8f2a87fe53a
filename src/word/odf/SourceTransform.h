// A source's flat copy made ready for the target, one pass after another:
// default styles folded in, tracked changes marked to be made again,
// unused styles dropped, styles named against those the target has and
// every reference following, its start on a page of its own and an empty
// closing paragraph added.
#pragma once

#include "odf/LayoutSettings.h"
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
};

// Reads the flat copy at from. target: the layout settings of the target,
// which takes its first source's: unknown before that one is read.
TTransformed TransformSource(const String& from, TResultStyles& result, TResultNames& names,
                             std::optional<TLayoutSettings>& target);
