#include "ClosingParagraph.h"

void AddClosingParagraph(TFlatOdf& odf) { odf.text.append_child("text:p"); }
