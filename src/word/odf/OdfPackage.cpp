#include "odf/OdfPackage.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

const char* const MimeType = "application/vnd.oasis.opendocument.text";

uint32_t Crc32(const std::string& data) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : data) crc = table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

struct TEntry {
    std::string name, data;
};

void Put16(std::string& out, uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// The fields local and central headers share, from "version needed" on.
void PutCommon(std::string& out, const TEntry& entry) {
    Put16(out, 20);              // version needed: stored entries
    Put16(out, 0);               // flags
    Put16(out, 0);               // method: stored
    Put16(out, 0);               // time
    Put16(out, (1 << 5) | 1);    // date: 1980-01-01
    Put32(out, Crc32(entry.data));
    Put32(out, static_cast<uint32_t>(entry.data.size()));
    Put32(out, static_cast<uint32_t>(entry.data.size()));
    Put16(out, static_cast<uint32_t>(entry.name.size()));
    Put16(out, 0);               // extra field
}

std::string Zip(const std::vector<TEntry>& entries) {
    std::string out, central;
    for (const TEntry& entry : entries) {
        if (entry.data.size() >= 0xFFFFFFFFu || out.size() >= 0xFFFFFFFFu)
            throw Exception("a document too large to insert (4 GiB or more)");
        const auto offset = static_cast<uint32_t>(out.size());
        Put32(out, 0x04034b50);
        PutCommon(out, entry);
        out += entry.name + entry.data;
        Put32(central, 0x02014b50);
        Put16(central, 20);  // made by
        PutCommon(central, entry);
        Put16(central, 0);   // comment
        Put16(central, 0);   // disk
        Put16(central, 0);   // internal attributes
        Put32(central, 0);   // external attributes
        Put32(central, offset);
        central += entry.name;
    }
    const auto centralAt = static_cast<uint32_t>(out.size());
    out += central;
    Put32(out, 0x06054b50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<uint32_t>(entries.size()));
    Put16(out, static_cast<uint32_t>(entries.size()));
    Put32(out, static_cast<uint32_t>(central.size()));
    Put32(out, centralAt);
    Put16(out, 0);
    return out;
}

// The entries of a package and the manifest's file entries for them.
struct TPackage {
    std::vector<TEntry> entries = {{"mimetype", MimeType}};
    std::string manifest;

    // A document's parts, and its objects' documents, under folder ("" for
    // the package's own).
    void Add(pugi::xml_node document, const std::string& folder);
};

// One part of a document: root element name with the document's
// namespaces (its own and those of the documents it is in) and version,
// and copies of the given sections. Automatic styles go into both parts,
// as the master pages' and the text's come together in a flat file; each
// part finds its own.
pugi::xml_node Part(pugi::xml_document& part, pugi::xml_node document, const char* rootName,
                    std::initializer_list<const char*> sections) {
    pugi::xml_node root = part.append_child(rootName);
    root.append_attribute("office:version") = document.attribute("office:version").value();
    for (pugi::xml_node holder = document; holder; holder = holder.parent())
        for (pugi::xml_attribute attribute : holder.attributes())
            if (!std::strncmp(attribute.name(), "xmlns:", 6) && !root.attribute(attribute.name()))
                root.append_attribute(attribute.name()) = attribute.value();
    for (const char* section : sections)
        if (const pugi::xml_node found = document.child(section)) root.append_copy(found);
    return root;
}

std::string Text(const pugi::xml_document& part) {
    TXmlText writer;
    part.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return R"(<?xml version="1.0" encoding="UTF-8"?>)" + writer.text;
}

std::string FileEntry(const std::string& path, const char* mediaType) {
    pugi::xml_document entry;
    pugi::xml_node node = entry.append_child("manifest:file-entry");
    node.append_attribute("manifest:full-path") = path.c_str();
    if (path.back() == '/') node.append_attribute("manifest:version") = "1.3";
    node.append_attribute("manifest:media-type") = mediaType;
    TXmlText writer;
    entry.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return writer.text;
}

// A flat file holds an embedded object's document inline; a package holds
// it as a document of its own, which the object names. The engine reads a
// chart written inline without its data table, and lays it out empty but
// for its title: so each object goes into the package as its own
// document, as the engine writes one, under the folder of the document
// that holds it.
void TPackage::Add(pugi::xml_node document, const std::string& folder) {
    const char* mediaType = document.attribute("office:mimetype").value();
    manifest += FileEntry(folder.empty() ? "/" : folder, *mediaType ? mediaType : MimeType);
    pugi::xml_document content, styles;
    const pugi::xml_node body =
        Part(content, document, "office:document-content", {"office:font-face-decls", "office:automatic-styles", "office:body"})
            .child("office:body");
    int count = 0;
    for (const pugi::xpath_node& found : body.select_nodes(".//draw:object[office:document][not(ancestor::office:document)]")) {
        pugi::xml_node object = found.node();
        const std::string name = "Object " + std::to_string(++count);
        Add(object.child("office:document"), folder + name + "/");
        object.remove_child("office:document");
        for (const auto& [attribute, value] : {std::pair("xlink:href", "./" + name), std::pair("xlink:type", std::string("simple")),
                                               std::pair("xlink:show", std::string("embed")),
                                               std::pair("xlink:actuate", std::string("onLoad"))})
            object.append_attribute(attribute) = value.c_str();
    }
    Part(styles, document, "office:document-styles",
         {"office:font-face-decls", "office:styles", "office:automatic-styles", "office:master-styles"});
    for (const auto& [name, part] : {std::pair("content.xml", &content), std::pair("styles.xml", &styles)}) {
        entries.push_back({folder + name, Text(*part)});
        manifest += FileEntry(folder + name, "text/xml");
    }
}

}  // namespace

void WriteOdfPackage(const TFlatOdf& odf, const String& path) {
    TPackage package;
    package.Add(odf.root, "");
    package.entries.push_back({"META-INF/manifest.xml",
                               R"(<?xml version="1.0" encoding="UTF-8"?>)"
                               R"(<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.3">)" +
                                   package.manifest + "</manifest:manifest>"});
    const std::string zip = Zip(package.entries);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(zip.data(), static_cast<std::streamsize>(zip.size()));
    if (!file.flush()) throw Exception("cannot write " + path);
}
