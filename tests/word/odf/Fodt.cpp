#include "Fodt.h"

#include "TempDir.h"

namespace {

std::string Section(const char* name, const std::string& content) {
    return content.empty() ? "" : "<" + std::string(name) + ">" + content + "</" + name + ">\n";
}

}  // namespace

std::string FodtText(const TFodtParts& parts) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text" )" + parts.namespaces + ">\n" + Section("office:font-face-decls", parts.fonts) +
           Section("office:styles", parts.styles) + Section("office:automatic-styles", parts.automatic) +
           Section("office:master-styles", parts.masters) + "<office:body><office:text>" + parts.text +
           "</office:text></office:body></office:document>\n";
}

std::unique_ptr<TFlatOdf> ReadFodt(const TFodtParts& parts) {
    const TempDir folder;
    return std::make_unique<TFlatOdf>(folder.Write("source.fodt", FodtText(parts)).string());
}

std::string Selected(pugi::xml_node root, const char* xpath) { return root.select_node(xpath).attribute().value(); }
std::string Selected(const TFlatOdf& odf, const char* xpath) { return Selected(odf.root, xpath); }

size_t Count(pugi::xml_node root, const char* xpath) { return root.select_nodes(xpath).size(); }

std::string Xml(pugi::xml_node node) {
    TXmlText writer;
    node.print(writer, "", pugi::format_raw);
    return writer.text;
}
