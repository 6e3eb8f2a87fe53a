// The empty paragraphs around a document inserted into the target: the one
// it went into, left in front of a table or section it begins with, and
// the one it left at the end (see PageStart.h and ClosingParagraph.h).
#pragma once

#include <com/sun/star/text/XTextRange.hpp>

// Removes the paragraph at holds when it holds no text; whether it did.
bool RemoveEmptyParagraph(const css::uno::Reference<css::text::XTextRange>& at);
