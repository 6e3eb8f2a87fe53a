// Where each source's pages begin in a merged result, read from the text
// of the source's first page alone and of each merged page.
#pragma once

#include "Look.h"

#include <cstddef>
#include <vector>

// The first merged page of each source, one after another (the next
// source's, or the merged page count, for a source with none). Of all such starts, those whose pages hold
// the most of their sources' first-page text, and of those the ones nearest
// to each source following the pages of the one before alone, the last
// ending with the result: a source that gained or lost pages, even all of
// them, moves the next one's start, and a source without text takes the
// place its neighbours leave it.
std::vector<size_t> Starts(const std::vector<const TPdfDocument*>& sources, const TPdfDocument& merged);
