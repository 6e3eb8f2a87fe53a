// Documents for tests of the merge: made by an engine of the test's own from
// small sources, and read back by independent readers.
#pragma once

#include "FlatOdfOpening.h"
#include "TempDir.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

std::string Read(const std::filesystem::path& path);

// Runs a program to its end and returns what it wrote; fails the test when
// it does not end within timeout or ends in failure.
std::string Run(const std::vector<std::string>& argv, const TempDir& scratch,
                std::chrono::seconds timeout = std::chrono::seconds(120));

// Converts sources with an soffice of the test's own, separate from the
// server's engine, into folder. HTML is read as a Writer document, not a
// web page.
void Convert(const std::vector<std::filesystem::path>& sources, const std::string& format,
             const std::filesystem::path& folder, const TempDir& scratch,
             std::chrono::seconds timeout = std::chrono::seconds(120));

// A Word 97 document in folder for each (file name, HTML body).
std::vector<std::filesystem::path> MakeDocs(const std::vector<std::pair<std::string, std::string>>& docs,
                                            const std::filesystem::path& folder, const TempDir& scratch);

std::string Html(const std::string& body);

// The content types and the package's relationships of a .docx, in
// folder of dir, beside its word/document.xml, which holds document, and
// its word/styles.xml and word/numbering.xml where given.
void WriteDocxParts(const std::string& folder, const std::string& document, const TempDir& dir,
                    const std::string& styles = "", const std::string& numbering = "");

// The files in folder zipped into a new archive at path, with zip's options
// added.
void ZipFolder(const std::filesystem::path& folder, const std::filesystem::path& path, const TempDir& scratch,
               const std::string& options = "");

// The text of a .doc as catdoc reads it.
std::string DocText(const std::filesystem::path& doc, const TempDir& scratch);

// The numbered paragraphs of a .doc as wvHtml reads them, in order: the
// number each shows at its level and its text.
std::vector<std::pair<int, std::string>> DocListItems(const std::filesystem::path& doc, const TempDir& scratch);

// Pages of a document once the test's own engine has converted it to PDF.
int PdfPages(const std::filesystem::path& doc, const TempDir& scratch);

// A document converted to PDF by the test's own engine, in scratch.
std::filesystem::path Pdf(const std::filesystem::path& doc, const TempDir& scratch,
                          std::chrono::seconds timeout = std::chrono::seconds(120));

// Width and height in points of the first pages of a PDF, as pdfinfo reads them.
std::vector<std::pair<double, double>> PdfPageSizes(const std::filesystem::path& pdf, int pages, const TempDir& scratch);

// A run of text on a page of a PDF as pdftohtml reads it: where it starts,
// in points from the page's top left corner, and its font family (without
// the subset tag) and size.
struct TPdfRun {
    std::string text, font;
    int size, left, top;
};
std::vector<TPdfRun> PdfRuns(const std::filesystem::path& pdf, int page, const TempDir& scratch);
// The runs of every page, in one reading of a PDF.
std::vector<std::vector<TPdfRun>> PdfRunsByPage(const std::filesystem::path& pdf, const TempDir& scratch);

// The text of one page of a PDF (counted from 1), as pdftotext reads it.
std::string PdfText(const std::filesystem::path& pdf, int page, const TempDir& scratch);

// How often part occurs in text, overlapping occurrences too.
template <typename Text>
size_t Occurrences(const Text& text, const Text& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != Text::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Each marker occurs in text after the one before it.
void ExpectInOrder(const std::vector<std::string>& markers, const std::string& text);
