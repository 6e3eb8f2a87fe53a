#include "SourceCheck.h"

#include "CompoundFile.h"

namespace {

// The file information block opens the WordDocument stream: its
// identifier (Word 6 and 95, Word 97 and later), then at byte 10 the flags,
// of which 0x0100 says that the document is encrypted (or obfuscated).
constexpr std::uint16_t Word6Ident = 0xA5DC;
constexpr std::uint16_t Word97Ident = 0xA5EC;
constexpr size_t FlagsAt = 10;
constexpr std::uint16_t EncryptedFlag = 0x0100;

bool WordDocumentEncrypted(const TCompoundFile& storage) {
    const auto fib = storage.RootStreamStart("WordDocument", FlagsAt + 2);
    if (fib.size() < FlagsAt + 2) return false;
    const auto ident = static_cast<std::uint16_t>(fib[0] | fib[1] << 8);
    const auto flags = static_cast<std::uint16_t>(fib[FlagsAt] | fib[FlagsAt + 1] << 8);
    return (ident == Word6Ident || ident == Word97Ident) && (flags & EncryptedFlag);
}

// An encrypted OOXML package is no zip: a compound file holds the
// encryption's description and the encrypted package.
bool PackageEncrypted(const TCompoundFile& storage) {
    return storage.HasRootStream("EncryptionInfo") && storage.HasRootStream("EncryptedPackage");
}

}  // namespace

void CheckInsertable(const String& path) {
    const TFileReader file(path);
    if (!TCompoundFile::HasSignature(file)) return;
    try {
        const TCompoundFile storage(file);
        if (WordDocumentEncrypted(storage) || PackageEncrypted(storage)) throw EEncryptedSource(path + " is encrypted");
    } catch (const ECompoundFileError&) {
        // Nothing in it says encrypted; Word judges what it can read.
    }
}
