// The reader of a package's central directory on a package damaged at each
// of its bytes, and cut short at each: every one is read, or refused with
// the cause, and none read out of bounds (the sanitizers watch).
#include "sources/PackageExpansion.h"
#include "Documents.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

namespace fs = std::filesystem;

// A package of two parts whose sizes are in ZIP64 fields, one of them
// streamed, which ends the package in ZIP64 records.
std::string SmallPackage(const TempDir& dir) {
    dir.Write("a.txt", "hello");
    Run({"sh", "-c", "cd '" + dir.Path().string() + "' && printf tail | zip -qX -fz small.zip a.txt -"},
        dir);
    return Read(dir.Path("small.zip"));
}

// Whether the package at path is refused; anything but an Exception fails
// the test.
bool Refused(const fs::path& path) {
    try {
        CheckPackageExpansion(path.string(), fs::file_size(path));
        return false;
    } catch (const Exception&) {
        return true;
    }
}

}  // namespace

TEST(PackageExpansion, DamagedAnywhereIsReadOrRefusedWithinTheFile) {
    const TempDir dir;
    const std::string package = SmallPackage(dir);
    ASSERT_FALSE(Refused(dir.Path("small.zip")));
    std::set<size_t> refused;
    for (size_t at = 0; at < package.size(); ++at) {
        std::string damaged = package;
        damaged[at] = static_cast<char>(~damaged[at]);
        if (Refused(dir.Write("damaged.zip", damaged))) refused.insert(at);
        Refused(dir.Write("short.zip", package.substr(0, at + 1)));
    }
    // The high byte of the last part's size in its ZIP64 field, made large.
    const size_t last = package.rfind(std::string("PK\x01\x02", 4));
    ASSERT_NE(std::string::npos, last);
    EXPECT_EQ(1u, refused.count(last + 46 + 1 + 4 + 7)) << "a part of exabytes went through";
}
