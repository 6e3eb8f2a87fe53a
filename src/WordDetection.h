// Whether the user has a Microsoft Word window open.
#pragma once

// True when a visible top-level window without an owner (or owned by the
// desktop) that is not a tool window is Word's: "microsoft word" in the
// first 79 characters of its title, in any letter case, or of the class of
// Word's main window. Errors of the window system pass to the caller.
bool DetectOpenWord();
