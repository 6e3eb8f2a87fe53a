// An automation server that records every call made on it and on the
// objects it hands out, and fails the calls a test picks.
#pragma once

#include "Automation.h"

#include <functional>
#include <memory>
#include <vector>

struct RecordedCall {
    String text;        // e.g. "Selection.InsertFile(text:/d/a.doc, Range=text:, Link=bool:1)"
    std::int64_t at;    // Now() when the call was made
};

class CallRecorder {
public:
    std::vector<RecordedCall> calls;
    // Calls whose text this returns true for throw EOleError.
    std::function<bool(const String& text)> fails;
    // Applied to the arguments of SaveAs, as a server may rewrite its path.
    std::function<void(std::vector<TArgument>&)> onSaveAs;

    std::vector<String> Texts() const;
    int Count(const String& prefix) const;
};

// Registers a recording "Word.Application"; creation throws while failCreate.
std::shared_ptr<CallRecorder> RegisterRecordingWord(bool failCreate = false);
