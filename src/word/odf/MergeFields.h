// The pass that keeps merge fields fields. A Word merge field names a column
// of what a mail merge reads, not where it reads it from: the engine holds
// such a field with no data source and writes it to flat ODF without one,
// and its XML import takes a database field without a data source for no
// field, keeping only the text it shows. The source's mail merge would end
// up as plain text in the result.
#pragma once

#include "odf/FlatOdf.h"

// Names a data source on each database field of the text and the master
// pages that names none. The name reaches no Word file: there a merge
// field is known by its column alone.
void NameMergeFieldSources(TFlatOdf& odf);
