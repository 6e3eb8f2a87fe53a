// Per-user settings store in the shape of the Windows registry. On Windows
// it is the registry itself. Elsewhere it is one text file in the registry's
// own export format:
//   $XDG_CONFIG_HOME/quirebind/registry.reg (default ~/.config/quirebind/)
// Value types are kept, so a value of another type reads as an error as it
// would there. Keys and values the program does not know are kept. Each
// save replaces the whole file under a lock (registry.reg.lock), so that
// processes saving at once keep each other's values. A file that cannot be
// read is renamed registry.reg.corrupt-<YYYYMMDD-HHMMSS> and the store
// starts empty.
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
    // ERegistryException when it cannot.
    void CreateKey(const String& path);
    void CloseKey();

    // A 32-bit integer value read as a flag (not 0 is true). A missing
    // value or one of another type raises ERegistryException.
    bool ReadBool(const String& name);
    // A missing value or one without data reads as empty text; text and
    // expandable text are returned as stored, up to the first zero
    // character; any other type raises ERegistryException.
    String ReadString(const String& name);
    // Each write is saved at once; a failure raises ERegistryException.
    void WriteString(const String& name, const String& value);
    void WriteBool(const String& name, bool value);

private:
    struct State;
    std::unique_ptr<State> state;
};
