// A private folder under the system's temporary folder, removed afterwards.
#pragma once

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <stdlib.h>

class TempDir {
public:
    TempDir() {
        // mkdtemp overwrites the six X in this buffer with a unique suffix and makes the folder
        // with mode 0700, so the pattern has to be writable and root is set after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "qb-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        root = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        // A test may have taken its own rights to the folder away, and remove_all could then not
        // empty it. Errors land in ignored because a destructor must not throw.
        std::filesystem::permissions(root, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(root, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder with a trailing "/", as the program writes folders.
    std::string Folder() const { return root.string() + "/"; }
    // Without a name the result is root with a trailing separator, since appending an empty path
    // adds one.
    std::filesystem::path Path(const std::string& name = "") const { return root / name; }
    std::filesystem::path Write(const std::string& name, const std::string& content = "x") const {
        const auto path = root / name;
        // A name such as "a/b.doc" gets its folder "a" first; an existing file is overwritten.
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << content;
        return path;
    }

private:
    std::filesystem::path root;
};
