// The toolkit's modal dialogs for choosing a folder and a file to save.
#pragma once

#include "SysUtils.h"
#include "Toolkit.h"

enum TSaveOption : unsigned {
    ofOverwritePrompt = 1,   // ask before an existing file is replaced
    ofPathMustExist = 2,     // the chosen file's folder must exist
    ofNoNetworkButton = 4,   // no network button, where the dialog has one
    ofReadOnly = 8,          // the read-only check box, set as the user left it
};

class TSaveDialog : public TComponent {
public:
    explicit TSaveDialog(TForm* owner);
    // Shows the dialog over the active window and waits for the user; true
    // when a file was confirmed, which FileName then holds as a full path.
    bool Execute();

    String FileName;
    String InitialDir;  // empty: the dialog's own default folder
    String DefaultExt;  // added to a name typed without one, e.g. "*.doc"
    // Pairs of description and pattern: "Documents|*.doc|All files|*.*".
    String Filter;
    // One-based entry of Filter shown first (0: the first); after a
    // confirmed dialog, the entry that was chosen.
    int FilterIndex = 0;
    unsigned Options = 0;
};

// A modal folder chooser over owner that starts at the computer's drives
// (on Windows the My Computer folder, elsewhere "/") with nothing selected;
// the chosen folder's path, or empty text when cancelled or when the choice
// has no file-system path.
String BrowseForFolderDialog(TForm* owner, const String& title);
