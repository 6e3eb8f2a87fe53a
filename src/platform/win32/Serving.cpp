// On Windows a blocking automation call serves the window by itself: COM's
// modal loop repaints while a call to another apartment waits, and objects
// of the window's apartment may only be called from its thread. So served
// work runs at once on the calling thread.
#include "Serving.h"

void RunServed(const std::function<void()>& work) { work(); }
