// Line numbers. The engine numbers a whole document's lines one way, and
// each paragraph counts or is left out; a Word file numbers each section's,
// and the DOC export writes the document's numbering into every section and
// a paragraph left out as one whose lines have no numbers. So the target
// numbers lines once a source does, the way the first such source does,
// and the paragraphs of every source that does not are left out.
#pragma once

#include "odf/FlatOdf.h"

#include <optional>
#include <string>

// A source's line numbering, as text:linenumbering-configuration states it.
struct TLineNumbering {
    int increment = 1;  // a number on every increment-th line
    double offset = 0;  // centimetres between the numbers and the text
    std::string format = "1", position = "left";
    bool countEmptyLines = true, countInTextBoxes = false, restartOnPage = false;
    // Text shown on the numberless lines every separatorIncrement-th line.
    std::string separator;
    int separatorIncrement = 0;

    bool operator==(const TLineNumbering&) const = default;
};

// The source's line numbering, where it numbers its lines.
std::optional<TLineNumbering> ReadLineNumbering(const TFlatOdf& odf);

// Leaves every paragraph of the source's text out of the line numbers:
// their automatic styles say so, and a paragraph of a named style alone
// gets an automatic style under it that does, the named styles staying as
// they are.
void LeaveOutOfLineNumbers(TFlatOdf& odf);
