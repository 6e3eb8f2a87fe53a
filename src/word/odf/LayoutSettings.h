// The document-wide settings that decide how text is laid out. A Word file
// comes with those of Word, which its paragraphs' spacing and tabs are
// measured for; a new document has the engine's own, so the target takes
// its first source's.
#pragma once

#include "odf/FlatOdf.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

struct TLayoutSettings {
    // The compatibility settings the source states, by name.
    std::vector<std::pair<std::string, bool>> compatibility;
    // Where bare tabs fall, in centimetres.
    double tabDistance;
    // Whose font metrics lines are measured with, as
    // css::document::PrinterIndependentLayout: a Word file that says so
    // (Word's "use printer metrics") has the printer's, others the
    // engine's own; lines differ in height by a fraction of a point.
    std::optional<short> printerIndependentLayout;
    // A list's tab with no place of its own goes to the paragraph's indent,
    // as a .docx says, rather than to the next stop. The target does not
    // take it (its Word file has list tabs where they lie).
    bool listTabsToIndent = false;
};

// The value of the compatibility setting of that name, where stated.
std::optional<bool> Compatibility(const TLayoutSettings& settings, const std::string& name);

// Read from a flat copy's settings and default paragraph style, before the
// default styles are folded away.
TLayoutSettings ReadLayoutSettings(const TFlatOdf& odf);
