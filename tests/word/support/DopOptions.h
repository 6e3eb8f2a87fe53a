// Options a Word 97 file states in its document's properties (the DOP),
// twice, for Word 97 and again for later Words: whose font metrics its
// lines are laid out with, the printer's or the engine's own, and whether
// lines leave out the fonts' external leading. A flat file that states
// the metrics does not always keep them through the export, and the
// leading is the engine's to decide on reading, so the test sets them in
// the Word file itself.
#pragma once

#include <filesystem>

enum class TDopOption { PrinterMetrics, NoLeading };

// Copies the Word 97 file from to to, with option on or off; false when
// from is not such a file.
bool CopyWithOption(const std::filesystem::path& from, const std::filesystem::path& to, TDopOption option, bool on);
