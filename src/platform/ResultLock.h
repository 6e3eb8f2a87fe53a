// One run at a time on a result, and a record of what the run has done to
// the result's folder. The lock is a file of our own beside the result,
// held by the live run's process: the system lets go of it when the process
// ends, however it ends, so a run that has ended never blocks another. The
// record is kept in that file, so that whoever takes the lock after a run
// that ended half way finds what it left and settles it.
#pragma once

#include "Files.h"

#include <memory>

struct TRunRecord {
    // The name, in the result's folder, that the earlier result was moved to;
    // empty when the run keeps none aside.
    String Aside;
    // The earlier result as it was when it was moved: a file found under
    // Aside that is not this one is not the run's to touch.
    TFileIdentity AsideFile;
    // True once the new result is written.
    bool Saved = false;
};

class TResultLock {
public:
    // Lets go of the lock and removes its file with the record.
    virtual ~TResultLock() = default;
    // What the run that held the lock last left recorded: a run that ended
    // without clearing its record ended half way. Empty when there is none.
    virtual TRunRecord Left() const = 0;
    // Keeps record in place of the one before; an empty record clears it.
    // Exception with the cause when it cannot be written.
    virtual void Record(const TRunRecord& record) = 0;
};

// The lock on result for this process, or nullptr while another live
// process holds it. Exception with the cause when the lock cannot be made.
std::unique_ptr<TResultLock> LockResult(const String& result);
// The lock on result as LockResult takes it, when a run has left its file
// there; nullptr when none has, or while its run is still alive.
std::unique_ptr<TResultLock> LockLeftResult(const String& result);

// Puts in order what a run left at result, from its record: once the new
// result was written the earlier one goes, else it is put back in its
// place. A file under the aside name that is not the one the run moved
// there is someone else's and stays.
void SettleRun(const String& result, const TRunRecord& record);
