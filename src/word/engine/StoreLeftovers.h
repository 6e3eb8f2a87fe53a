// What the engine leaves of a document it stores: a torn document where a
// store failed half way (a full disk), its lock file
// (".~lock.<name>#", naming the user, host and profile of the office that
// holds the document) and the store's temporary files ("lu*.tmp"). A store
// that fails half way leaves all three; a lock left by an engine that is gone
// makes every later store at that path fail as if the document were open.
#pragma once

#include "SysUtils.h"

#include <sys/stat.h>

#include <set>

// Removes the lock file beside path when it names a profile of this
// module's engines, of this user on this host, that no process holds any
// more. Any other lock stays, and the store fails on it: a live office
// program has the document open.
void RemoveStaleLock(const String& path);

// The files a store at path may leave in its folder, told from those that
// were there before it: a file at path that is still the very same,
// unchanged, is not the store's.
class TStoreLeftovers {
public:
    // Before the store by the engine whose profile is given.
    TStoreLeftovers(const String& path, const String& profile);
    // After the store failed: removes the document at path when the store
    // wrote it, the lock file naming that profile and the temporary files
    // that have come since.
    void Remove() const;

private:
    bool WroteDocument() const;

    String path, profile;
    struct stat document {};
    bool documentExisted;
    std::set<String> before;
};
