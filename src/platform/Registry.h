// Per-user settings store in the shape of the Windows registry. On Windows
// it is the registry itself. Elsewhere it is one text file in the registry's
// own export format:
//   $XDG_CONFIG_HOME/quirebind/registry.reg (default ~/.config/quirebind/)
// Value types are kept, so a value of another type reads as an error as it
// would there. Keys and values the program does not know are kept. An
// object reads the file once, at its first operation, and keeps what it
// read; its changes are saved together when a key is closed (or the object
// freed), each save merging them into the file as it is then and replacing
// the whole file under a lock (registry.reg.lock), so that processes saving
// at once keep each other's values. Only a regular file of at most 1 MiB is
// read: anything else at that path (a FIFO, a device, a link to one) counts
// as no store and is replaced by a file at the next save, never written
// through. A file that cannot be read (too large, or not in the format) is
// renamed registry.reg.corrupt-<YYYYMMDD-HHMMSS> and the store starts empty.
#pragma once

#include "RegistryRoot.h"
#include "SysUtils.h"

#include <memory>

class ERegistryException : public Exception {
public:
    using Exception::Exception;
};

class TRegistry {
public:
    TRegistry();
    ~TRegistry();
    void SetRootKey(TRootKey root);

    // Opens an existing key below the root for reading and writing; false
    // when it is missing or cannot be opened. The key opened becomes the
    // current key; the one open before is closed.
    bool OpenKey(const String& path);
    // Creates path and its missing parents without opening it; raises
    // ERegistryException when the path is not one a key can have, or the
    // store cannot be read.
    void CreateKey(const String& path);
    // Closes the current key and saves the changes made since the last
    // save; raises ERegistryException, with the system's reason, when they
    // cannot be saved.
    void CloseKey();

    // A 32-bit integer value read as a flag (not 0 is true). A missing
    // value or one of another type raises ERegistryException.
    bool ReadBool(const String& name);
    // A missing value or one without data reads as empty text; text and
    // expandable text are returned as stored, up to the first zero
    // character; any other type raises ERegistryException.
    String ReadString(const String& name);
    // Kept until the key is closed; a value name that cannot be stored
    // raises ERegistryException.
    void WriteString(const String& name, const String& value);
    void WriteBool(const String& name, bool value);

private:
    struct TState;
    std::unique_ptr<TState> state;
};
