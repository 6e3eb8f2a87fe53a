// The edges of a document just inserted into the target: the paragraph
// before it that an opening paragraph went into, and the one left behind
// a table or section it ends in (see OpeningParagraph.h).
#pragma once

#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/text/XTextViewCursor.hpp>
#include <rtl/ustring.hxx>

// Removes the paragraph the view cursor at is in, when empty as it then is,
// and starts the paragraph or table after it on pageStyle, with the page
// numbered 1 unless it has a number of its own: a document alone starts on
// its page 1. at is left after it.
void RemoveOpening(const css::uno::Reference<css::text::XTextViewCursor>& at, const rtl::OUString& pageStyle);

// The paragraph at holds no text.
bool IsEmptyParagraph(const css::uno::Reference<css::text::XTextRange>& at);

// Removes the paragraph at.
void RemoveParagraph(const css::uno::Reference<css::text::XTextRange>& at);
