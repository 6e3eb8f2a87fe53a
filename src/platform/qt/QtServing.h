// What the Qt toolkit's own code needs of the serving of the window: its
// fixed waits and their end as the program ends, whether served work is
// under way, and work to run after it.
#pragma once

#include "Serving.h"

// Waits ms milliseconds, serving the window meanwhile.
void WaitServed(int ms);
// From now on a served wait ends at once, the one in progress too: the
// program is ending.
void EndServedWaits();
// True while the window's thread is inside RunServed or WaitServed.
bool Serving();
// Queues then to run on the window's thread at its next turn of events
// after the served work in progress (at once queued when there is none).
// The turn may fall inside later served work: then must wait again.
void AfterServing(std::function<void()> then);
