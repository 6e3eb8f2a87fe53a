// A job as the window and the command line both run it: the check that
// turns SourcePath and DestFile into the list of documents, then the merge
// through "Word.Application". Only where their lines go and whether the
// fixed waits are kept differ.
#pragma once

#include "Toolkit.h"

// Where a job's lines go.
class TJobLog {
public:
    virtual ~TJobLog() = default;
    virtual void Clear() = 0;
    virtual void Add(const String& line) = 0;
    // The line that says why what the line before reports failed.
    virtual void Cause(const String& line) { Add(line); }
};

// The window's log.
class TMemoLog : public TJobLog {
public:
    explicit TMemoLog(TMemo& memo) : memo(memo) {}
    void Clear() override { memo.Clear(); }
    void Add(const String& line) override { memo.Add(line); }

private:
    TMemo& memo;
};

enum class TCheckOutcome { WordOpen, NoSourceFolder, NoResultFile, NoDocuments, Ready };

// Gives SourcePath its trailing delimiter and DestFile the ".doc" extension.
void TidyJobPaths();
// Validates the job and, when it can go on, scans the source folder into
// DocList (leaving out resultText, the result as named) and logs what it
// found.
TCheckOutcome CheckJob(TJobLog& log, bool wordOpen, const String& resultText);
// The line that reports an outcome.
String OutcomeLine(TCheckOutcome outcome);

struct TMergeOptions {
    String ResultText;  // the result as named, for the log lines
    bool ShowWord = true;
    bool KeepWord = false;
    bool Waits = true;  // the fixed waits that pace the window's run
};

enum class TMergeOutcome { NoResultFolder, NotWritten, WrittenWithErrors, Written };

// Merges DocList into DestFile.
TMergeOutcome RunMerge(TJobLog& log, const TMergeOptions& options);
