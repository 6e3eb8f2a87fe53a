// The package the engine inserts, read back by unzip: its entries, what
// each holds of the flat document, the media type first and stored.
#include "Fodt.h"
#include "Package.h"
#include "TempDir.h"

#include "odf/OdfPackage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

const char* const MimeType = "application/vnd.oasis.opendocument.text";

class OdfPackageTest : public testing::Test {
protected:
    void SetUp() override {
        const std::string flat = FodtText({
            .fonts = R"(<style:font-face style:name="Liberation Serif" svg:font-family="'Liberation Serif'"/>)",
            .styles = R"(<style:style style:name="Standard" style:family="paragraph"/>)",
            .automatic = R"(<style:style style:name="P1" style:family="paragraph" style:parent-style-name="Standard"/>
<style:page-layout style:name="pm1"/>)",
            .masters = R"(<style:master-page style:name="Standard" style:page-layout-name="pm1"/>)",
            .text = R"(<text:p text:style-name="P1">Текст документа</text:p>)"});
        // What a source holds besides its text and styles, which stays behind.
        const std::string extras = R"(<office:meta><dc:title xmlns:dc="http://purl.org/dc/elements/1.1/">t</dc:title></office:meta>
<office:settings/><office:scripts><office:script/></office:scripts>
)";
        const size_t body = flat.find("<office:font-face-decls>");
        odf = std::make_unique<TFlatOdf>(folder.Write("source.fodt", flat.substr(0, body) + extras + flat.substr(body)).string());
        WriteOdfPackage(*odf, package.string());
    }

    pugi::xml_node Part(pugi::xml_document& part, const char* name, const char* root) {
        const std::string xml = Entry(package, name);
        EXPECT_TRUE(part.load_string(xml.c_str())) << name << ":\n" << xml;
        return part.child(root);
    }

    TempDir folder;
    const std::filesystem::path package = folder.Path("source.odt");
    std::unique_ptr<TFlatOdf> odf;
};

TEST_F(OdfPackageTest, EntriesAreWholeAndStored) {
    EXPECT_EQ(EntryNames(package), (std::vector<std::string>{"mimetype", "content.xml", "styles.xml", "META-INF/manifest.xml"}));
    const TUnzipped tested = Unzip("-tq", package);
    EXPECT_EQ(tested.status, 0) << tested.output;
    const TUnzipped verbose = Unzip("-Zv", package);
    size_t stored = 0;
    for (size_t at = 0; (at = verbose.output.find("none (stored)", at)) != std::string::npos; ++at) ++stored;
    EXPECT_EQ(stored, 4u) << verbose.output;
    EXPECT_EQ(Entry(package, "mimetype"), MimeType);
    // The media type is read where the format places it: the first local
    // header's name at byte 30 and its data right after, uncompressed.
    std::ifstream file(package, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.substr(30, 8 + std::strlen(MimeType)), std::string("mimetype") + MimeType);
}

// Text in content.xml, styles and master pages in styles.xml, automatic
// styles and fonts in both, each under the flat document's namespaces;
// meta data, settings and scripts in neither.
TEST_F(OdfPackageTest, PartsHoldTheirSections) {
    pugi::xml_document contentXml, stylesXml;
    const pugi::xml_node content = Part(contentXml, "content.xml", "office:document-content");
    const pugi::xml_node styles = Part(stylesXml, "styles.xml", "office:document-styles");
    ASSERT_TRUE(content && styles);
    EXPECT_STREQ(content.select_node("office:body/office:text/text:p").node().text().get(), "Текст документа");
    for (pugi::xml_node part : {content, styles}) {
        EXPECT_STREQ(part.attribute("xmlns:text").value(), "urn:oasis:names:tc:opendocument:xmlns:text:1.0");
        EXPECT_STREQ(part.attribute("office:version").value(), "1.3");
        EXPECT_EQ(Selected(part, "office:font-face-decls/style:font-face/@style:name"), "Liberation Serif");
        EXPECT_EQ(Selected(part, "office:automatic-styles/style:style/@style:name"), "P1");
        for (const char* left : {"office:meta", "office:settings", "office:scripts"}) EXPECT_FALSE(part.child(left)) << left;
    }
    EXPECT_FALSE(content.child("office:styles"));
    EXPECT_FALSE(content.child("office:master-styles"));
    EXPECT_FALSE(styles.child("office:body"));
    EXPECT_EQ(Selected(styles, "office:styles/style:style/@style:name"), "Standard");
    EXPECT_EQ(Selected(styles, "office:master-styles/style:master-page/@style:page-layout-name"), "pm1");
    EXPECT_EQ(Selected(styles, "office:automatic-styles/style:page-layout/@style:name"), "pm1");
    pugi::xml_document manifestXml;
    const pugi::xml_node manifest = Part(manifestXml, "META-INF/manifest.xml", "manifest:manifest");
    for (const char* path : {"/", "content.xml", "styles.xml"})
        EXPECT_EQ(Count(manifest, (std::string("manifest:file-entry[@manifest:full-path='") + path + "']").c_str()), 1u) << path;
}

// An object's document, inline in the flat file, is a document of its own
// in the package, which the object names and the manifest lists with its
// media type; one inside it is one of its own in turn.
TEST(OdfPackageObjectsTest, EmbeddedDocumentsGoIntoFoldersOfTheirOwn) {
    const auto object = [](const char* type, const std::string& inner) {
        return std::string(R"(<draw:frame><draw:object><office:document office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.)") +
               type + R"("><office:styles/><office:body>)" + inner + "</office:body></office:document></draw:object></draw:frame>";
    };
    const std::string chart = object("chart", R"(<office:chart><chart:chart xmlns:chart="urn:oasis:names:tc:opendocument:xmlns:chart:1.0"><table:table table:name="local-table"/></chart:chart></office:chart>)");
    const std::string text = object("text", "<office:text><text:p>" + chart + "</text:p></office:text>");
    TempDir folder;
    const TFlatOdf odf(folder.Write("source.fodt", FodtText({.text = "<text:p>" + chart + "</text:p><text:p>" + text + "</text:p>"})).string());
    const std::filesystem::path package = folder.Path("source.odt");
    WriteOdfPackage(odf, package.string());
    pugi::xml_document content, inner, manifest;
    ASSERT_TRUE(content.load_string(Entry(package, "content.xml").c_str()));
    EXPECT_EQ(Count(content, "//office:document"), 0u) << Xml(content);
    EXPECT_EQ(Selected(content, "//text:p[1]/draw:frame/draw:object/@xlink:href"), "./Object 1");
    EXPECT_EQ(Selected(content, "//text:p[2]/draw:frame/draw:object/@xlink:href"), "./Object 2");
    ASSERT_TRUE(inner.load_string(Entry(package, "Object 1/content.xml").c_str()));
    EXPECT_EQ(Selected(inner, "/office:document-content/office:body/office:chart/chart:chart/table:table/@table:name"), "local-table");
    EXPECT_STREQ(inner.first_child().attribute("xmlns:table").value(), "urn:oasis:names:tc:opendocument:xmlns:table:1.0");
    EXPECT_NE(Entry(package, "Object 2/Object 1/content.xml").find("local-table"), std::string::npos);
    ASSERT_TRUE(manifest.load_string(Entry(package, "META-INF/manifest.xml").c_str()));
    for (const auto& [path, type] : {std::pair("Object 1/", "application/vnd.oasis.opendocument.chart"),
                                     std::pair("Object 2/", "application/vnd.oasis.opendocument.text"),
                                     std::pair("Object 2/Object 1/", "application/vnd.oasis.opendocument.chart"),
                                     std::pair("Object 1/styles.xml", "text/xml")})
        EXPECT_EQ(Selected(manifest, ("//manifest:file-entry[@manifest:full-path='" + std::string(path) + "']/@manifest:media-type").c_str()), type)
            << path;
    EXPECT_EQ(Unzip("-tq", package).status, 0);
}

TEST_F(OdfPackageTest, UnwritablePathIsNamed) {
    const std::string path = folder.Path("missing/source.odt").string();
    try {
        WriteOdfPackage(*odf, path);
        FAIL() << "written to " << path;
    } catch (const Exception& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
}

}  // namespace
