#include "Package.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <sys/wait.h>

namespace {

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

}  // namespace

TUnzipped Unzip(const std::string& options, const std::filesystem::path& package, const std::string& entry) {
    std::string command = "unzip " + options + " " + Quoted(package.string());
    if (!entry.empty()) command += " " + Quoted(entry);
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return {-1, "cannot run " + command};
    std::string output;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

std::vector<std::string> EntryNames(const std::filesystem::path& package) {
    const TUnzipped listed = Unzip("-Z1", package);
    EXPECT_EQ(listed.status, 0) << listed.output;
    std::vector<std::string> names;
    std::istringstream lines(listed.output);
    for (std::string line; std::getline(lines, line);) names.push_back(line);
    return names;
}

std::string Entry(const std::filesystem::path& package, const std::string& name) {
    const TUnzipped read = Unzip("-p", package, name);
    EXPECT_EQ(read.status, 0) << name << ": " << read.output;
    return read.output;
}
