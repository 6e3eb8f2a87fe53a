// The pass that gives a document's styles the names chosen for them, and
// every reference to them (text, automatic styles, other styles, master
// pages) the new name.
#pragma once

#include "FlatOdf.h"
#include "StyleNaming.h"

void RenameStyles(TFlatOdf& odf, const TRenames& renames);
