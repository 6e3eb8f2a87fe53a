#include "Documents.h"

#include "XServer.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>

extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::vector<std::string> Environment() {
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry) result.emplace_back(*entry);
    return result;
}

}  // namespace

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Run(const std::vector<std::string>& argv, const TempDir& scratch) {
    const fs::path output = scratch.Path("run-output.txt");
    fs::remove(output);
    TChildProcess child(argv, Environment(), output.string());
    const std::optional<int> status = child.Wait(120s);
    const std::string text = Read(output);
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << argv[0] << " failed:\n" << text;
    return text;
}

void Convert(const std::vector<fs::path>& sources, const std::string& format, const fs::path& folder,
             const TempDir& scratch) {
    std::vector<std::string> argv = {"soffice", "-env:UserInstallation=file://" + scratch.Path("profile").string(),
                                     "--headless", "--convert-to", format, "--outdir", folder.string()};
    if (sources.front().extension() == ".html") argv.push_back("--infilter=HTML (StarWriter)");
    for (const fs::path& source : sources) argv.push_back(source.string());
    Run(argv, scratch);
}

std::string DocText(const fs::path& doc, const TempDir& scratch) {
    return Run({"catdoc", "-w", "-d", "utf-8", doc.string()}, scratch);
}

int PdfPages(const fs::path& doc, const TempDir& scratch) {
    const fs::path folder = scratch.Path("pdf");
    Convert({doc}, "pdf", folder, scratch);
    const std::string info = Run({"pdfinfo", (folder / doc.stem()).string() + ".pdf"}, scratch);
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

std::string Html(const std::string& body) {
    return "<html><head><meta charset=\"utf-8\"></head><body>" + body + "</body></html>";
}

std::vector<fs::path> MakeDocs(const std::vector<std::pair<std::string, std::string>>& docs, const fs::path& folder,
                               const TempDir& scratch) {
    std::vector<fs::path> html, made;
    for (const auto& [name, body] : docs) {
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
        if (at != std::string::npos) from = at + marker.size();
    }
}
