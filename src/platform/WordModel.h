// The numbers of Word's object model that cross the automation seam: what
// the merge run passes and what the "Word.Application" server accepts.
#pragma once

constexpr int wdStory = 6;                 // a unit: the whole document
constexpr int wdSectionBreakNextPage = 2;  // a break: new section, new page
// Page fits of a view's zoom.
constexpr int wdPageFitNone = 0;
constexpr int wdPageFitFullPage = 1;
constexpr int wdPageFitBestFit = 2;
constexpr int wdPageFitTextFit = 3;
constexpr int wdFormatDocument = 0;  // a file format: Word 97-2003 document
