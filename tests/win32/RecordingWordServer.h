// The recording "Word.Application" server registered in the test prefix,
// and what it wrote down.
#pragma once

#include "RecordingWord.h"

#include "SysUtils.h"

#include <chrono>
#include <filesystem>
#include <vector>

class RecordingWordServer {
public:
    // Registers the server (beside the test program) under HKLM, which is
    // where Wine looks; options as its command line takes them.
    explicit RecordingWordServer(const std::vector<String>& options = {});
    // Registers a server program that does not exist.
    static void RegisterMissing();
    ~RecordingWordServer();

    // Every line of the record.
    std::vector<String> Lines() const;
    // The calls, without the server's own lines.
    std::vector<String> Calls() const;
    // Lines "# release N" in the order they came.
    std::vector<String> Releases() const;
    // Whether the server process has ended within the time; false when it
    // never started.
    bool Ended(std::chrono::milliseconds within) const;

    std::filesystem::path Record() const { return folder / "calls.txt"; }

private:
    std::filesystem::path folder;
};
