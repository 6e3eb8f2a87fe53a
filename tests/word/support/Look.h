// How each part of a merged result looks beside its source alone: the
// result and the sources, each converted to PDF by the test's own engine,
// should have the same pages, page sizes and text runs (same text, font and
// size, within 1 pt of the same place). Where the engine does not keep a
// source even when it converts that one on its own to .doc and back, the
// merge is not held to it: that control is measured and shown beside it.
#pragma once

#include "Documents.h"
#include "TempDir.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct TPdfDocument {
    std::vector<std::pair<double, double>> sizes;
    std::vector<std::vector<TPdfRun>> runs;  // per page
    size_t Pages() const { return sizes.size(); }
};

// How a source's pages look in a document holding them.
struct TLook {
    size_t pages = 0, pagesThere = 0;
    bool sameSizes = true;
    int runs = 0, inPlace = 0;
    // In place once the runs of each even page are moved sideways by the
    // distance that puts most of them in place.
    int inPlaceMirrored = 0;
    // In place, the runs of its footnotes and endnotes (their marks and
    // text) aside.
    int inPlaceButNotes = 0;
    // In place, runs of digits alone (line numbers) aside.
    int inPlaceButNumbers = 0;
    // In place, or, on its last page, pushed on to the pages after it at
    // the same place across them.
    int inPlaceButPushed = 0;
    std::string miss;  // the first run not in place

    bool Kept() const { return pages == pagesThere && sameSizes && inPlace * 100 >= runs * 95; }
    // Kept but for margins mirrored on even pages: mirror margins belong to
    // a whole Word document, so an earlier source's mirror the later ones.
    bool MirroredOnly() const {
        return !Kept() && pages == pagesThere && sameSizes && inPlaceMirrored * 100 >= runs * 95;
    }
    // Kept but for its notes: how notes are numbered and where endnotes go
    // is set once for a whole Word file (and in the engine, for a whole
    // document), so a later source's notes count on from the sources
    // before and every source's endnotes gather at the end of the file.
    bool NotesOnly() const { return pages == pagesThere && sameSizes && inPlaceButNotes * 100 >= runs * 95; }
    // Kept but for its line numbers: the engine numbers a whole document's
    // lines, and a Word file's sections go on from the section before
    // unless its numbering restarts on each page, so a later source's
    // numbers count on from an earlier source's.
    bool NumbersOnly() const { return pages == pagesThere && sameSizes && inPlaceButNumbers * 100 >= runs * 95; }
    // Kept but for lines of its last page pushed on to pages of their own:
    // a Word file's endnotes come at its end, after its last source.
    bool PushedOnly() const { return pagesThere >= pages && sameSizes && inPlaceButPushed * 100 >= runs * 95; }
};

// A source's footnotes and endnotes: their marks and the text of each of
// their paragraphs.
struct TNotes {
    std::vector<std::string> marks, paragraphs;
    bool endnotes = false;
    bool Any() const { return !marks.empty(); }
};

// A source laid out alone, straight and through a .doc of its own, and the
// document-wide layout settings it states, by name. Where sources laid out
// together measure lines with other font metrics than it, it is laid out
// through that .doc with the other metrics too (otherMetrics names them).
struct TSourceLayout {
    std::filesystem::path path;
    TPdfDocument alone, control;
    std::vector<std::pair<std::string, std::string>> settings;
    TNotes notes;
    bool numbersLines;
    // A page of it lays its lines on a grid; where one does, each source
    // that does not is laid out through its .doc without the fonts'
    // external leading too.
    bool onGrid;
    std::string otherMetrics = "";
    TPdfDocument underOtherMetrics = {};
    TPdfDocument withoutLeading = {};
};

// Lays out each of sources alone, a few to an engine call; their file
// names must differ.
std::vector<TSourceLayout> LayOut(const std::vector<std::filesystem::path>& sources, const TempDir& dir);

struct TRow {
    std::string name;
    TLook merged, control;
    // The document-wide settings it states otherwise than the first source.
    std::vector<std::string> otherSettings;
    // Its lines are measured with other font metrics than the first
    // source's, the printer's or the engine's own, of which a Word file has
    // one: lines differ in height by a fraction of a point, and words in
    // width. underFirstMetrics: the part against its source alone laid out
    // with the first source's metrics.
    bool otherMetrics;
    std::optional<TLook> underFirstMetrics;
    // It has footnotes or endnotes.
    bool notes;
    // It numbers its lines, as a source before it does.
    bool numbersLinesAfterAnother;
    // It is the last source of a merge with endnotes, which follow it.
    bool endnotesAfter;
    // Another source of the merge has a section on a grid, and the engine
    // reads a Word file with such a section without the fonts' external
    // leading in all of it (Word keeps the grid to its section): the part
    // against its source alone laid out without it.
    std::optional<TLook> withoutLeading = std::nullopt;
};

// Merges the sources in one run as the merge run does and measures each
// part against its source alone; rows for those of the sources measured.
std::vector<TRow> MeasureMerge(const std::vector<const TSourceLayout*>& sources, const std::vector<bool>& measured,
                               const TempDir& dir, bool visible = false);

// Lays out sources, merges them in that order and prints the table.
std::vector<TRow> Measure(const std::vector<std::filesystem::path>& sources, const TempDir& dir, bool visible = false);

// The known limit of the Word format that keeps a row's part from looking
// as alone, or nothing.
std::string Limit(const TRow& row);

void Print(const std::string& title, const std::vector<TRow>& rows);

// Expects each source the engine keeps alone to be kept in the merge too,
// or off by just a known limit.
void ExpectKept(const std::vector<TRow>& rows);

// Files in name order, letter case aside, as the merge run takes a folder's.
void SortByName(std::vector<std::filesystem::path>& files);

// The files of the corpus at corpus that its MANIFEST.tsv lists in folders
// (such as "good"), in name order.
std::vector<std::filesystem::path> ManifestFiles(const std::filesystem::path& corpus, const std::vector<std::string>& folders);
