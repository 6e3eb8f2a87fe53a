// Why a run or an insertion failed, in Russian words a user can act on:
// the log line that follows the error's own.
#pragma once

#include "SysUtils.h"

#include <exception>

// The cause of a failed run that was to write result.
String RunFailureCause(const std::exception_ptr& failure, const String& result);
// The cause of a document that did not go in.
String InsertionFailureCause(const std::exception_ptr& failure, const String& document);
