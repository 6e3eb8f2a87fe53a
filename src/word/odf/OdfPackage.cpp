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

// One part of the package: root element name with the flat document's
// namespaces and version, and copies of the given sections. Automatic
// styles go into both parts, as the master pages' and the text's come
// together in a flat file; each part finds its own.
std::string Part(const TFlatOdf& odf, const char* rootName, std::initializer_list<pugi::xml_node> sections) {
    pugi::xml_document part;
    pugi::xml_node root = part.append_child(rootName);
    for (pugi::xml_attribute attribute : odf.root.attributes())
        if (!std::strncmp(attribute.name(), "xmlns:", 6) || !std::strcmp(attribute.name(), "office:version"))
            root.append_attribute(attribute.name()) = attribute.value();
    for (pugi::xml_node section : sections)
        if (section) root.append_copy(section);
    TXmlText writer;
    part.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return writer.text;
}

const char* const Manifest = R"(<?xml version="1.0" encoding="UTF-8"?>
<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.3">
 <manifest:file-entry manifest:full-path="/" manifest:version="1.3" manifest:media-type="application/vnd.oasis.opendocument.text"/>
 <manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>
 <manifest:file-entry manifest:full-path="styles.xml" manifest:media-type="text/xml"/>
</manifest:manifest>
)";

}  // namespace

void WriteOdfPackage(const TFlatOdf& odf, const String& path) {
    const pugi::xml_node fonts = odf.root.child("office:font-face-decls");
    const std::vector<TEntry> entries = {
        {"mimetype", MimeType},
        {"content.xml", Part(odf, "office:document-content", {fonts, odf.automatic, odf.root.child("office:body")})},
        {"styles.xml", Part(odf, "office:document-styles", {fonts, odf.styles, odf.automatic, odf.masters})},
        {"META-INF/manifest.xml", Manifest},
    };
    const std::string zip = Zip(entries);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(zip.data(), static_cast<std::streamsize>(zip.size()));
    if (!file.flush()) throw Exception("cannot write " + path);
}
