#include "Documents.h"

#include "XServer.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Built afresh for each run, so a variable set earlier with setenv reaches the next program. The
// array environ ends with a null pointer.
std::vector<std::string> Environment() {
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry) result.emplace_back(*entry);
    return result;
}

}  // namespace

// What could be read: a file of a process under /proc fails its read
// (ESRCH) once the process has ended, which must not throw.
std::string Read(const fs::path& path) {
    // A file that cannot be opened gives an empty string, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    return text.str();
}

std::string Run(const std::vector<std::string>& argv, const TempDir& scratch, std::chrono::seconds timeout) {
    const fs::path output = scratch.Path("run-output.txt");
    fs::remove(output);
    TChildProcess child(argv, Environment(), output.string());
    const std::optional<int> status = child.Wait(timeout);
    const std::string text = Read(output);
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << argv[0] << " failed:\n" << text;
    return text;
}

void Convert(const std::vector<fs::path>& sources, const std::string& format, const fs::path& folder,
             const TempDir& scratch, std::chrono::seconds timeout) {
    std::vector<std::string> argv = {"soffice", "-env:UserInstallation=file://" + scratch.Path("profile").string(),
                                     "--headless", "--convert-to", format, "--outdir", folder.string()};
    if (sources.front().extension() == ".html") argv.push_back("--infilter=HTML (StarWriter)");
    for (const fs::path& source : sources) argv.push_back(source.string());
    Run(argv, scratch, timeout);
}

std::string DocText(const fs::path& doc, const TempDir& scratch) {
    // With -w catdoc does not wrap lines, so a long paragraph is not broken in the middle of a
    // phrase a test looks for.
    return Run({"catdoc", "-w", "-d", "utf-8", doc.string()}, scratch);
}

// wvHtml writes each numbered paragraph as <li value="n"> holding its
// paragraph's markup.
std::vector<std::pair<int, std::string>> DocListItems(const fs::path& doc, const TempDir& scratch) {
    const fs::path html = scratch.Path("list-items.html");
    Run({"wvHtml", doc.string(), html.string()}, scratch);
    const std::string text = Read(html);
    std::vector<std::pair<int, std::string>> items;
    const std::string opening = "<li value=\"";
    for (size_t at = text.find(opening); at != std::string::npos; at = text.find(opening, at + 1)) {
        const size_t end = text.find("</li>", at);
        std::string words;
        bool inTag = false;
        for (size_t i = text.find('>', at); i < end; ++i) {
            if (text[i] == '<' || text[i] == '>') inTag = text[i] == '<';
            else if (!inTag && !std::isspace(static_cast<unsigned char>(text[i]))) words += text[i];
            else if (!inTag && !words.empty() && words.back() != ' ') words += ' ';
        }
        if (!words.empty() && words.back() == ' ') words.pop_back();
        items.emplace_back(std::atoi(text.c_str() + at + opening.size()), words);
    }
    return items;
}

fs::path Pdf(const fs::path& doc, const TempDir& scratch, std::chrono::seconds timeout) {
    const fs::path folder = scratch.Path("pdf");
    Convert({doc}, "pdf", folder, scratch, timeout);
    return (folder / doc.stem()).string() + ".pdf";
}

int PdfPages(const fs::path& doc, const TempDir& scratch) {
    const std::string info = Run({"pdfinfo", Pdf(doc, scratch).string()}, scratch);
    const size_t at = info.find("Pages:");
    // The 6 skips "Pages:" itself and atoi skips the blanks after it, so "Pages:   3" gives 3. The
    // result is -1 when the label is missing.
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// pdfinfo prints "Page    k size: W x H pts" for each page asked for.
std::vector<std::pair<double, double>> PdfPageSizes(const fs::path& pdf, int pages, const TempDir& scratch) {
    std::istringstream info(Run({"pdfinfo", "-f", "1", "-l", std::to_string(pages), pdf.string()}, scratch));
    std::vector<std::pair<double, double>> sizes;
    for (std::string line; std::getline(info, line);) {
        double width = 0, height = 0;
        if (line.rfind("Page ", 0) == 0 && std::sscanf(line.c_str() + line.find("size:"), "size: %lf x %lf", &width, &height) == 2)
            sizes.emplace_back(width, height);
    }
    return sizes;
}

namespace {

// The runs of each page of pdftohtml's XML; fonts are numbered across the
// whole document, each declared on the first page that uses it.
std::vector<std::vector<TPdfRun>> ParseRuns(const std::string& xml) {
    std::map<std::string, std::pair<std::string, int>> fonts;
    const std::regex fontspec(R"re(<fontspec id="(\d+)" size="(-?\d+)" family="(?:[A-Z]+\+)?([^"]+)")re");
    for (std::sregex_iterator m(xml.begin(), xml.end(), fontspec), end; m != end; ++m)
        fonts[(*m)[1]] = {(*m)[3], std::stoi((*m)[2])};
    const std::regex item(R"re(<page number=|<text top="(-?\d+)" left="(-?\d+)" width="\d+" height="\d+" font="(\d+)">(.*?)</text>)re");
    const std::regex markup("<[^>]+>");
    std::vector<std::vector<TPdfRun>> pages;
    for (std::sregex_iterator m(xml.begin(), xml.end(), item), end; m != end; ++m) {
        if (!(*m)[1].matched) {
            pages.emplace_back();
            continue;
        }
        const auto& font = fonts[(*m)[3]];
        if (!pages.empty())
            pages.back().push_back({std::regex_replace((*m)[4].str(), markup, ""), font.first, font.second,
                                    std::stoi((*m)[2]), std::stoi((*m)[1])});
    }
    return pages;
}

}  // namespace

std::vector<TPdfRun> PdfRuns(const fs::path& pdf, int page, const TempDir& scratch) {
    const std::string number = std::to_string(page);
    const auto pages = ParseRuns(
        Run({"pdftohtml", "-xml", "-i", "-stdout", "-zoom", "1", "-f", number, "-l", number, pdf.string()}, scratch));
    return pages.empty() ? std::vector<TPdfRun>() : pages.front();
}

std::vector<std::vector<TPdfRun>> PdfRunsByPage(const fs::path& pdf, const TempDir& scratch) {
    return ParseRuns(Run({"pdftohtml", "-xml", "-i", "-stdout", "-zoom", "1", pdf.string()}, scratch));
}

std::string PdfText(const fs::path& pdf, int page, const TempDir& scratch) {
    const std::string number = std::to_string(page);
    return Run({"pdftotext", "-f", number, "-l", number, pdf.string(), "-"}, scratch);
}

void WriteDocxParts(const std::string& folder, const std::string& document, const TempDir& dir, const std::string& styles,
                    const std::string& numbering) {
    const std::string main = "application/vnd.openxmlformats-officedocument.wordprocessingml.";
    const std::string relationship = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    std::string overrides, relationships;
    for (const auto& [name, content] : {std::pair<std::string, const std::string&>("styles", styles), {"numbering", numbering}}) {
        if (content.empty()) continue;
        dir.Write(folder + "/word/" + name + ".xml", content);
        overrides += R"(<Override PartName="/word/)" + name + R"(.xml" ContentType=")" + main + name + R"(+xml"/>)";
        relationships += R"(<Relationship Id=")" + name + R"(" Type=")" + relationship + name + R"(" Target=")" + name + R"(.xml"/>)";
    }
    dir.Write(folder + "/[Content_Types].xml", R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/word/document.xml" ContentType=")" +
                                                      main + R"(document.main+xml"/>)" + overrides + "</Types>");
    dir.Write(folder + "/_rels/.rels", R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type=")" +
                                           relationship + R"(officeDocument" Target="word/document.xml"/></Relationships>)");
    if (!relationships.empty())
        dir.Write(folder + "/word/_rels/document.xml.rels",
                  R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)" +
                      relationships + "</Relationships>");
    dir.Write(folder + "/word/document.xml", document);
}

void ZipFolder(const std::filesystem::path& folder, const std::filesystem::path& path, const TempDir& scratch,
               const std::string& options) {
    std::filesystem::create_directories(path.parent_path());
    Run({"sh", "-c", "cd '" + folder.string() + "' && zip -qX -r " + options + " '" + path.string() + "' ."}, scratch);
}

std::string Html(const std::string& body) {
    // The body goes in unescaped, so it may hold markup, and a literal "<" or "&" must already be
    // an entity.
    return "<html><head><meta charset=\"utf-8\"></head><body>" + body + "</body></html>";
}

std::vector<fs::path> MakeDocs(const std::vector<std::pair<std::string, std::string>>& docs, const fs::path& folder,
                               const TempDir& scratch) {
    std::vector<fs::path> html, made;
    for (const auto& [name, body] : docs) {
        // soffice names its output after the source, so "a.doc" is written as html/a.html and
        // comes out as a.doc in folder. Names must therefore end in ".doc" and differ in their
        // stems for the returned paths to be right.
        html.push_back(scratch.Write("html/" + fs::path(name).stem().string() + ".html", Html(body)));
        made.push_back(folder / name);
    }
    Convert(html, "doc:MS Word 97", folder, scratch);
    return made;
}

void ExpectInOrder(const std::vector<std::string>& markers, const std::string& text) {
    size_t from = 0;
    for (const std::string& marker : markers) {
        const size_t at = text.find(marker, from);
        EXPECT_NE(std::string::npos, at) << marker << " missing or out of order in:\n" << text;
        // The search moves past the whole marker, so the same marker listed twice needs two
        // occurrences. A missing marker leaves the position alone, and the later ones are still
        // checked.
        if (at != std::string::npos) from = at + marker.size();
    }
}
