// The recording "Word.Application" local server of the Windows suites.
//
// Command line (COM appends -Embedding):
//   recording-word.exe RECORD [fail=PREFIX]... [saved=PATH]
// RECORD gets one UTF-8 line per call in the form of CallText, and lines
// starting with "# " for what the server itself does:
//   "# start PID", "# release N" (the object that call N fetched, or "app"),
//   "# exit".
// A call whose text starts with a fail= prefix raises an automation
// exception "TEXT failed"; saved= is written into SaveAs's by-reference path.
#pragma once

// Our own class, not Word's.
#define RECORDING_WORD_CLSID L"{D915128C-539A-4A8C-94E2-B5C901EAA585}"
