// The target's numbering of its notes (see odf/NoteNumbering.h), set for
// each class of notes when the first source with notes of that class comes.
#pragma once

#include "odf/NoteNumbering.h"

#include <com/sun/star/frame/XModel.hpp>

// Numbers the target's notes of each class numberings has as it says.
void NumberNotes(const css::uno::Reference<css::frame::XModel>& target, const TNoteNumberings& numberings);
