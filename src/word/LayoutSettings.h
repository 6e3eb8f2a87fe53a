// The document-wide settings that decide how text is laid out.
#pragma once

#include <com/sun/star/frame/XModel.hpp>

// Gives target source's layout compatibility settings and default tab
// stop distance. A Word file comes with those of Word, which its
// paragraphs' spacing and tabs are measured for; a new document has the
// engine's own.
void TakeLayoutSettings(const css::uno::Reference<css::frame::XModel>& target,
                        const css::uno::Reference<css::frame::XModel>& source);
