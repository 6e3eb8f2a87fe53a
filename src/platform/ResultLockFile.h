// The parts of the result lock that every backend shares (ResultLock.h).
#pragma once

#include "ResultLock.h"

// The lock file of result.
String ResultLockPath(const String& result);
// A record as the lock file keeps it, and back: the text of an empty record
// is empty, and a text that is no record gives an empty one.
String RecordText(const TRunRecord& record);
TRunRecord ParseRecord(const String& text);
