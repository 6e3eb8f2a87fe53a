// Where a document's next content goes and what stands there already, as
// the document's calls leave it. The closing paragraph can stand behind an
// enclosed end only while the selection is in it; the hidden cursor stands
// for the selection only while the document is hidden.
#pragma once

#include "odf/TextEdges.h"

#include <com/sun/star/text/XTextCursor.hpp>

class TInsertionPoint {
public:
    // The selection is in the empty paragraph the last inserted document
    // left at the end (see AddClosingParagraph): the next one goes into it,
    // and a saved document ends before it.
    bool InClosingParagraph() const { return closing; }
    // That paragraph stands behind a table or section the last document
    // ends in (see TTextEnd): behind a table it stays; behind a section it
    // is where the next document goes in, since the end of the text is the
    // section's, and can go once that one is in.
    bool Behind(TTextEnd end) const { return closing && behind == end; }
    // A document went in, leaving its closing paragraph at the selection.
    void DocumentInserted(TTextEnd end) {
        closing = true;
        behind = end;
    }
    // The closing paragraph was removed or took content.
    void ClosingParagraphGone() {
        closing = false;
        behind = TTextEnd::Paragraph;
    }

    // A page break asked for and not made yet: the next document starts a
    // page of its own anyway, anything else makes it first.
    bool BreakPending() const { return breakPending; }
    void AskBreak() { breakPending = true; }
    void BreakDone() { breakPending = false; }

    // A hidden document's selection: nothing but the document's calls moves
    // it, and each leaves it at the end, so a text cursor kept there stands
    // for the view cursor, which is set from it when the document is shown.
    const css::uno::Reference<css::text::XTextCursor>& HiddenCursor() const { return cursor; }
    void SetHiddenCursor(const css::uno::Reference<css::text::XTextCursor>& at) { cursor = at; }
    void DropHiddenCursor() { cursor.clear(); }

    // A new empty model: nothing of the last document stands at its end,
    // and a break asked for is still to be made.
    void NewModel() {
        DropHiddenCursor();
        ClosingParagraphGone();
    }

private:
    bool closing = false;
    TTextEnd behind = TTextEnd::Paragraph;
    bool breakPending = false;
    css::uno::Reference<css::text::XTextCursor> cursor;
};
