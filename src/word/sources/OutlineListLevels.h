// Headings the outline numbers at a level of its list other than their
// outline level, as Word files can have them ("2.3.1" under a Heading 2).
// The flat export writes such a heading at its outline level alone, so its
// level goes with it as a user-defined attribute of the paragraph, which
// the export writes in the paragraph's automatic style and the outline
// pass reads (odf/OutlineLists.h).
#pragma once

#include <com/sun/star/frame/XModel.hpp>

void MarkOutlineListLevels(const css::uno::Reference<css::frame::XModel>& model);
