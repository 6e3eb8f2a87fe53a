// Pages without a header (or footer) of their own in a document that has
// one elsewhere. A Word section without a header shows the one of the
// section before it, so the DOC export writes an empty header for each
// such section: one empty paragraph of the default paragraph style, which
// Word places at its default distance of 1.27 cm from the page's top edge.
// Where that line does not fit above the page's top margin, it pushes the
// body down; an empty footer likewise pushes the body's end up from below.
#pragma once

#include <com/sun/star/frame/XModel.hpp>

// Gives each page style without a header, in a document where another has
// one, an empty header of its own instead: half way into the top margin
// and one point high, so that the body starts where it did. Footers alike.
void KeepHeaderlessPages(const css::uno::Reference<css::frame::XModel>& document);
