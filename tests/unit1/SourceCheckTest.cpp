// The check before a source goes in: real Word files, encrypted and plain,
// and compound files made here for what no corpus file shows.
#include "CompoundFiles.h"
#include "SourceCheck.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Hands files to CheckInsertable and compares what it complains of. Complaint turns the exception
// into its message and a normal return into an empty text, so accepted and refused files are
// checked the same way. The files come from the corpus or are made here, as compound files with
// chosen streams, or as entries that can't be opened for reading.
const std::filesystem::path Corpus = QB_CORPUS;

// The check's complaint, empty when the source may go in.
String Complaint(const std::filesystem::path& path) {
    try {
        CheckInsertable(path.string());
        return {};
    } catch (const Exception& e) {
        return e.Message();
    }
}

// A file information block: the Word 97 identifier, the flags at byte 10.
std::string Fib(std::uint16_t flags) {
    // The length is given because the identifier ends in a zero byte, which would otherwise be
    // lost as the end of the text. With the 60 zeros the block has 64 bytes.
    std::string fib = std::string("\xEC\xA5\xC1\x00", 4) + std::string(60, '\0');
    // Low byte first: 0x0100 puts 0 at byte 10 and 1 at byte 11.
    fib[10] = static_cast<char>(flags & 0xFF);
    fib[11] = static_cast<char>(flags >> 8);
    return fib;
}

}  // namespace

TEST(SourceCheckTest, EncryptedWordDocumentsOfTheCorpusAreRefused) {
    for (const char* name : {"password_password_cryptoapi.doc", "testWORD_protected_passtika.doc"}) {
        const auto path = Corpus / "odd" / name;
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        EXPECT_EQ(Complaint(path), path.string() + " is encrypted");
    }
}

TEST(SourceCheckTest, PlainDocumentsAreLeftToWord) {
    int seen = 0;
    for (const char* folder : {"good", "more"})
        for (const auto& entry : std::filesystem::directory_iterator(Corpus / folder)) {
            EXPECT_EQ(Complaint(entry.path()), "");
            ++seen;
        }
    // Guards against folders that hold too little, where the loop would pass with hardly a file
    // checked.
    EXPECT_GE(seen, 22);
    // Other formats, a cut-off compound file and an empty one are Word's to
    // judge: nothing in them says encrypted.
    for (const char* name : {"Word6.doc", "footnotes_docx_renamed.doc", "testRTF_rtf_renamed.doc", "truncated_SampleDoc.doc",
                             "zero-byte.doc"})
        EXPECT_EQ(Complaint(Corpus / "odd" / name), "") << name;
}

TEST(SourceCheckTest, MadeCompoundFilesAreJudgedByWhatTheyHold) {
    // A package counts as encrypted only with both stream names, in any letter case. The flag
    // 0x0100 counts only behind the Word identifier: the substr case swaps the first two bytes and
    // leaves the flags where they were.
    const struct {
        const char* what;
        std::string bytes;
        bool refused;
    } cases[] = {
        {"encrypted OOXML package", EncryptedPackageBytes(), true},
        {"encryption description alone", CompoundFileBytes({{"EncryptionInfo", "x"}}), false},
        {"encrypted package alone", CompoundFileBytes({{"EncryptedPackage", "x"}}), false},
        {"names in another letter case", CompoundFileBytes({{"encryptioninfo", "x"}, {"ENCRYPTEDPACKAGE", "x"}}), true},
        {"short WordDocument with the flag", CompoundFileBytes({{"1Table", "t"}, {"WordDocument", Fib(0x0100)}}), true},
        {"short WordDocument without it", CompoundFileBytes({{"WordDocument", Fib(0x0200)}}), false},
        {"flag beside another identifier", CompoundFileBytes({{"WordDocument", "\x01\x02" + Fib(0x0100).substr(2)}}), false},
        {"directory beyond the end", CompoundFileBytes({{"EncryptionInfo", "x"}, {"EncryptedPackage", "x"}}).substr(0, 1024),
         false},
    };
    const TempDir dir;
    for (const auto& c : cases) {
        const auto path = dir.Write("made.doc", c.bytes);
        // For a case that isn't refused, this only says that the complaint isn't the one about
        // encryption.
        EXPECT_EQ(Complaint(path) == path.string() + " is encrypted", c.refused) << c.what << ": " << Complaint(path);
    }
}

TEST(SourceCheckTest, SourcesThatCannotBeReadAreRefusedWithTheCause) {
    const TempDir dir;
    EXPECT_EQ(Complaint(dir.Path("missing.doc")), "open " + dir.Path("missing.doc").string() + ": No such file or directory");
    EXPECT_EQ(Complaint(dir.Path()), "open " + dir.Path().string() + ": Is a directory");
    const auto fifo = dir.Path("fifo.doc");
    // Opening a FIFO for reading normally blocks until a writer comes, so a plain open would hang
    // the test here.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(Complaint(fifo), "open " + fifo.string() + ": Invalid argument") << "refused without waiting for a writer";
    const auto locked = dir.Write("locked.doc", Fib(0));
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    if (geteuid() != 0) {  // root reads it all the same
        EXPECT_EQ(Complaint(locked), "open " + locked.string() + ": Permission denied");
    }
}
