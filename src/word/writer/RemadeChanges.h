// The tracked changes an inserted copy brought as bookmarks (see
// odf/ChangeMarks.h) made again as the target's own, with their author,
// date and comment, as the engine's own import of a document makes them.
// The target shows them, and records no change of its own.
#pragma once

#include <com/sun/star/frame/XModel.hpp>

// Makes the change each such bookmark of model's marks over its text, and
// removes the bookmark.
void RemakeTrackedChanges(const css::uno::Reference<css::frame::XModel>& model);
