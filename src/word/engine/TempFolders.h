// The module's folders and sockets in the temporary folders, and the
// removal of what owners that have ended left there.
#pragma once

#include "SysUtils.h"

#include <vector>

// The socket of the UNO pipe of that name, in the folder where osl keeps
// them.
String PipeSocket(const String& pipeName);

// The sockets of an engine's UNO pipes, in the folder where osl keeps them:
// the one the module connects to, and the one the office makes for its
// profile to find a running instance.
std::vector<String> PipeSockets(const String& profile, const String& pipeName);

// Keeps the pipe name in the profile, so that whoever finds the profile
// left over can remove the pipe's socket too.
void RecordPipeName(const String& profile, const String& pipeName);

// A folder of this process for the copies of sources, held while it runs
// and removed when it ends (by the engines' watchers, should it be killed).
// Exception with the cause when it cannot be made.
const String& CopiesFolder();

// Removes profile and its pipes' sockets, unless a process still holds it.
void RemoveProfileIfAbandoned(const String& profile);

// Removes the profiles, pipes and copies in the temporary folder that no
// running process holds any more. Those of running owners and other users,
// and folders this module never held, are left alone.
void RemoveDeadOwnersLeftovers();
