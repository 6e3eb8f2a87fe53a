// Where runs that ended half way are found. Each live run on a result
// (ResultLock.h) names the result in an entry of the temporary folder,
// "quirebind-run-" and six characters, which it holds locked while it
// lives. An entry that no process holds any more is that of a run that
// was killed: an engine's watcher, once its owner has gone and no engine
// is left that could still write a result, settles it.
#pragma once

#include "SysUtils.h"

// Settles what each run whose entry in temp no process holds left at its
// result (see SettleRun), and removes the entry. Entries of live runs and
// of other users stay.
void SettleAbandonedRuns(const String& temp);
