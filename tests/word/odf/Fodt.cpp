#include "Fodt.h"

#include "FlatOdfOpening.h"
#include "TempDir.h"

namespace {

std::string Section(const char* name, const std::string& content) {
    return content.empty() ? "" : "<" + std::string(name) + ">" + content + "</" + name + ">\n";
}

}  // namespace

std::string FodtText(const TFodtParts& parts) {
    return FlatOdfOpening(parts.namespaces) + Section("office:font-face-decls", parts.fonts) +
           Section("office:styles", parts.styles) + Section("office:automatic-styles", parts.automatic) +
           Section("office:master-styles", parts.masters) + "<office:body><office:text>" + parts.text +
           "</office:text></office:body></office:document>\n";
}

std::unique_ptr<TFlatOdf> ReadFodt(const TFodtParts& parts) {
    const TempDir folder;
    return std::make_unique<TFlatOdf>(folder.Write("source.fodt", FodtText(parts)).string());
}

std::unique_ptr<TFlatOdf> ReadInTextAndHeader(const std::string& paragraph, const std::string& namespaces) {
    return ReadFodt({.automatic = R"(<style:page-layout style:name="L"/>)",
                     .masters = R"(<style:master-page style:name="Standard" style:page-layout-name="L"><style:header>)" +
                                paragraph + "</style:header></style:master-page>",
                     .text = paragraph,
                     .namespaces = namespaces});
}

std::string Selected(pugi::xml_node root, const char* xpath) { return root.select_node(xpath).attribute().value(); }
std::string Selected(const TFlatOdf& odf, const char* xpath) { return Selected(odf.root, xpath); }

size_t Count(pugi::xml_node root, const char* xpath) { return root.select_nodes(xpath).size(); }

std::string Xml(pugi::xml_node node) {
    TXmlText writer;
    node.print(writer, "", pugi::format_raw);
    return writer.text;
}
