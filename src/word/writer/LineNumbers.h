// The target's line numbers (see odf/LineNumbering.h), turned on when the
// first source that numbers its lines comes.
#pragma once

#include "odf/LineNumbering.h"

#include <com/sun/star/frame/XModel.hpp>

// Numbers the target's lines as numbering says, leaving out every
// paragraph already in it: those came from sources that number none.
void NumberLinesFromHere(const css::uno::Reference<css::frame::XModel>& target, const TLineNumbering& numbering);
