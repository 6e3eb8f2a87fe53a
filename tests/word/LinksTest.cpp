// Links of the sources, merged into a result in another folder: a link to
// a file still reaches it from the result's folder, an absolute one stays
// as it was, and links to the network stay untouched. The result's field
// codes are read back by strings, and each link is followed on the file
// system.
#include "Documents.h"
#include "Engines.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// A picture of one pixel.
const char Png[] =
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01\x08\x02\x00\x00"
    "\x00\x90\x77\x53\xde\x00\x00\x00\x0c\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\x00\x00\x03\x01\x01\x00\xc9\xfe\x92"
    "\xef\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";

const char* const Web = "https://example.org/page";
const char* const Mail = "mailto:someone@example.org";

std::string Fodt(const std::string& fileLink, const std::string& pictureLink) {
    return FlatOdfOpening() + R"(<office:body><office:text>
<text:p>See <text:a xlink:type="simple" xlink:href=")" + fileLink + R"(">the file</text:a>, <text:a xlink:type="simple" xlink:href=")" +
           Web + R"(">the page</text:a> and <text:a xlink:type="simple" xlink:href=")" + Mail + R"(">the mail</text:a>.</text:p>
<text:p><draw:frame draw:name="Picture" text:anchor-type="as-char" svg:width="1cm" svg:height="1cm"><draw:image xlink:href=")" +
           pictureLink + R"(" xlink:type="simple" xlink:show="embed" xlink:actuate="onLoad"/></draw:frame></text:p>
</office:text></office:body></office:document>
)";
}

// The targets of a Word document's hyperlink and linked-picture fields, in
// the order they come.
std::vector<std::string> FieldLinks(const fs::path& doc, const TempDir& scratch) {
    std::istringstream text(Run({"strings", "-el", doc.string()}, scratch));
    const std::regex field(R"re(^ (HYPERLINK|INCLUDEPICTURE) +"([^"]*)")re");
    std::vector<std::string> links;
    std::smatch m;
    for (std::string line; std::getline(text, line);)
        if (std::regex_search(line, m, field)) links.push_back(m[2]);
    return links;
}

std::string Unescaped(const std::string& text) {
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            plain += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            plain += text[i];
        }
    }
    return plain;
}

// The file a link reaches from folder, as Word follows it: a file URL, or a
// path relative to the document's folder. Empty for any other URL.
fs::path Followed(const std::string& link, const fs::path& folder) {
    if (link.rfind("file://", 0) == 0) return Unescaped(link.substr(7));
    if (std::regex_search(link, std::regex("^[A-Za-z][A-Za-z0-9+.-]*:"))) return {};
    return fs::weakly_canonical(folder / Unescaped(link));
}

// The sources in dir's "sources", beside the files they link to:
// relative.doc and relative.docx link to them relatively, absolute.doc to
// a file elsewhere by its URL, which is returned.
std::string MakeSources(const TempDir& dir) {
    const fs::path sources = dir.Path("sources"), far = dir.Write("elsewhere/far.txt", "far");
    dir.Write("sources/near.txt", "near");
    dir.Write("sources/pic.png", std::string(Png, sizeof Png - 1));
    // The engine converting a document writes its links relative to where
    // the document goes: beside their files, the links are "near.txt".
    const fs::path flat = dir.Write("flat/relative.fodt", Fodt("../sources/near.txt", "../sources/pic.png"));
    Convert({flat}, "doc:MS Word 97", sources, dir);
    Convert({flat}, "docx:MS Word 2007 XML", sources, dir);
    const std::vector<std::string> relative = FieldLinks(sources / "relative.doc", dir);
    EXPECT_NE(relative.end(), std::find(relative.begin(), relative.end(), "near.txt")) << "the source has no relative link";
    // One that keeps links as they are writes an absolute one.
    const TempDir absoluteWriter;
    absoluteWriter.Write("profile/user/registrymodifications.xcu", R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry">
<item oor:path="/org.openoffice.Office.Common/Save/URL"><prop oor:name="FileSystem" oor:op="fuse"><value>false</value></prop></item>
</oor:items>
)");
    const std::string farUrl = "file://" + far.string();
    Convert({dir.Write("flat/absolute.fodt", Fodt(farUrl, "file://" + (sources / "pic.png").string()))},
            "doc:MS Word 97", sources, absoluteWriter);
    const std::vector<std::string> absolute = FieldLinks(sources / "absolute.doc", dir);
    EXPECT_NE(absolute.end(), std::find(absolute.begin(), absolute.end(), farUrl)) << "the source has no absolute link";
    return farUrl;
}

TEST(Links, KeepTheirTargetsInAResultElsewhere) {
    const TempDir dir;
    const std::string farUrl = MakeSources(dir);
    const fs::path sources = dir.Path("sources");
    const fs::path result = dir.Path("result/merged.doc");
    fs::create_directories(result.parent_path());
    MergeDocuments({(sources / "absolute.doc").string(), (sources / "relative.doc").string(),
                    (sources / "relative.docx").string()},
                   result.string());

    const std::vector<std::string> links = FieldLinks(result, dir);
    std::map<std::string, int> reached, untouched;
    for (const std::string& link : links) {
        const fs::path file = Followed(link, result.parent_path());
        if (file.empty()) {
            ++untouched[link];
            continue;
        }
        EXPECT_TRUE(fs::is_regular_file(file)) << link << " reaches no file from " << result.parent_path();
        ++reached[fs::relative(file, dir.Path()).string()];
    }
    EXPECT_EQ((std::map<std::string, int>{{"elsewhere/far.txt", 1}, {"sources/near.txt", 2}, {"sources/pic.png", 3}}),
              reached);
    EXPECT_EQ((std::map<std::string, int>{{Web, 3}, {Mail, 3}}), untouched);
    EXPECT_NE(links.end(), std::find(links.begin(), links.end(), farUrl)) << "the absolute link was rewritten";
}

}  // namespace
