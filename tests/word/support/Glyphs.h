// Characters that no font on this machine has. The engine draws each as
// the missing-glyph mark, and a PDF maps every use of a glyph to the text
// of its first use in the file: such characters read back as one another's,
// so that a PDF's text tells them apart only by where they came first.
#pragma once

#include <string>

// text (UTF-8) with each character no font has as U+FFFD.
std::string MissingGlyphsAlike(const std::string& text);
