// Whose font metrics a Word 97 file lays its lines out with: the printer's
// or the engine's own. The DOC export states it in the document's
// properties (the DOP), twice, which is all that differs between two
// such files of one text; a flat file that states it does not always keep
// it through the export, so the test sets it in the Word file itself.
#pragma once

#include <filesystem>

// Copies the Word 97 file from to to, its lines laid out with the
// printer's metrics or not; false when from is not such a file.
bool CopyWithPrinterMetrics(const std::filesystem::path& from, const std::filesystem::path& to, bool printer);
