// Which entries of a folder are documents to merge: those the search for
// DocumentPattern lists, less the marks office programs leave beside a
// document they have open. Header-only, for the program's scan and for the
// engine module's guess at what the scan listed.
#pragma once

#include <string>
#include <string_view>

constexpr char DocumentPattern[] = "*.doc";

// LibreOffice's lock file ".~lock.<name>#" and Word's owner file "~$<name>"
// (hidden; the name's first characters replaced when it is long). Their
// extension may begin with "doc", yet they are never documents, and what
// they hold, the user's name and host, is personal.
constexpr bool IsOpenDocumentMark(std::string_view name) {
    return name.starts_with("~$") || (name.starts_with(".~lock.") && name.ends_with('#'));
}

// The name of the lock file LibreOffice keeps beside the document named
// name while it has the document open.
inline std::string OfficeLockName(std::string_view name) { return ".~lock." + std::string(name) + "#"; }
