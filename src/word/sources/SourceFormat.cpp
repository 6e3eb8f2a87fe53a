#include "sources/SourceFormat.h"

#include "uno/UnoText.h"

#include <com/sun/star/beans/PropertyValue.hpp>

#include <algorithm>
#include <array>
#include <fstream>
#include <string_view>

using namespace css;

namespace {

rtl::OUString FilterName(const uno::Reference<frame::XModel>& model) {
    rtl::OUString filter;
    for (const beans::PropertyValue& property : model->getArgs())
        if (property.Name == "FilterName") property.Value >>= filter;
    return filter;
}

// The engine's plain-text import filters: "Text", "Text (encoded)" and its
// variants for other document kinds. Its last resort for any file.
bool IsPlainTextFilter(const rtl::OUString& filter) { return filter == "Text" || filter.startsWith("Text ("); }

// RTF is text too; its reader makes characters of whatever bytes follow
// the signature.
bool IsRtfFilter(const rtl::OUString& filter) { return filter.startsWith("Rich Text Format"); }

// Signatures of the word processors' own formats: a file that starts with
// one and still went to the plain-text filter is one the engine could not read.
constexpr std::array<std::string_view, 4> DocumentSignatures = {
    std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8),  // OLE2 compound file: Word 97 and later, Word 6
    std::string_view("{\\rtf"),                               // RTF
    std::string_view("PK\x03\x04", 4),                        // ZIP: docx, ODF
    std::string_view("PK\x05\x06", 4),                        // an empty ZIP
};

// UTF-16 and UTF-32 text, which the text filter reads by its byte order mark.
constexpr std::array<std::string_view, 3> ByteOrderMarks = {std::string_view("\xFF\xFE"), std::string_view("\xFE\xFF"),
                                                            std::string_view("\0\0\xFE\xFF", 4)};

bool StartsWithAny(std::string_view head, const auto& prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&](std::string_view prefix) { return head.starts_with(prefix); });
}

// Control characters other than tab, line and page breaks and the old DOS
// end-of-file mark do not occur in text in a single-byte or UTF-8 encoding.
bool IsBinaryByte(unsigned char byte) {
    return (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\v' && byte != '\f' && byte != '\r' &&
            byte != 0x1A) ||
           byte == 0x7F;
}

bool HasBinaryBytes(std::string_view head) {
    return std::any_of(head.begin(), head.end(), [](char c) { return IsBinaryByte(static_cast<unsigned char>(c)); });
}

bool IsText(std::string_view head) {
    if (StartsWithAny(head, DocumentSignatures)) return false;
    return StartsWithAny(head, ByteOrderMarks) || !HasBinaryBytes(head);
}

String Head(const String& path) {
    std::ifstream file(path, std::ios::binary);
    String head(4096, '\0');
    file.read(head.data(), static_cast<std::streamsize>(head.size()));
    if (file.bad()) throw Exception("cannot read " + path);
    head.resize(static_cast<size_t>(file.gcount()));
    return head;
}

}  // namespace

void CheckReadAsWhatItIs(const String& path, const uno::Reference<frame::XModel>& model) {
    const rtl::OUString filter = FilterName(model);
    // The readers of binary formats check their input themselves.
    const bool plain = IsPlainTextFilter(filter);
    if (!plain && !IsRtfFilter(filter)) return;
    const String head = Head(path);
    if (plain ? !IsText(head) : HasBinaryBytes(head))
        throw Exception(path + " is no document the engine can read: it is not text, and only the engine's \"" +
                        FromUno(filter) + "\" filter took it");
}

void CheckKnownKind(const String& path) {
    const String head = Head(path);
    if (!StartsWithAny(head, DocumentSignatures) && !IsText(head))
        throw Exception(path + " is no document: it is neither a Word, RTF or ZIP file nor text");
}
