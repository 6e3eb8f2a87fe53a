// A written package read back by unzip, a reader of its own.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct TUnzipped {
    int status;
    std::string output;  // standard output and error
};

// unzip with options on package (and one entry of it, if given).
TUnzipped Unzip(const std::string& options, const std::filesystem::path& package, const std::string& entry = "");

// The names of the package's entries, in the archive's order.
std::vector<std::string> EntryNames(const std::filesystem::path& package);
// The content of one entry; a failure when unzip cannot read it.
std::string Entry(const std::filesystem::path& package, const std::string& name);
