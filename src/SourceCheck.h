// What keeps a source from going in without Word asking the user: Word
// stops for a password (even when told not to confirm conversions) and for
// a file another program has open, and the run would wait for it forever.
#pragma once

#include "SysUtils.h"

// A source that says it is encrypted: only its password opens it.
class EEncryptedSource : public Exception {
public:
    using Exception::Exception;
};

// Throws, naming the cause, when path cannot be opened for reading, and
// EEncryptedSource when its file says it is encrypted: a Word document whose file information block
// has the encryption flag, or an OOXML package encrypted into a compound
// file. A file whose compound structure is broken is left to Word.
void CheckInsertable(const String& path);
