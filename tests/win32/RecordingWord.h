// The recording "Word.Application" local server of the Windows suites.
//
// Command line (COM appends -Embedding):
//   recording-word.exe RECORD [fail=PREFIX]... [saved=PATH] [reject=MEMBER[:N]]...
// RECORD gets one UTF-8 line per call in the form of CallText, and lines
// starting with "# " for what the server itself does:
//   "# start PID", "# release N" (the object that call N fetched, or "app"),
//   "# rejected MEMBER", "# exit".
// A call whose text starts with a fail= prefix raises an automation
// exception "TEXT failed"; saved= is written into SaveAs's by-reference path.
// reject= rejects the first N calls of MEMBER, or every one, as a busy
// server does, through the server's message filter.
#pragma once

// Our own class, not Word's.
#define RECORDING_WORD_CLSID L"{D915128C-539A-4A8C-94E2-B5C901EAA585}"
