// Work that blocks a handler: a fixed wait, or a call into an automation
// server, which may take seconds and ask the desktop for things meanwhile
// (the contents of the program's selections, say). The window keeps serving
// what runs no handler while it lasts: it repaints, answers the desktop's
// selection requests and the window manager's pings. Input that reaches a
// form meanwhile is dropped (see TApplication), and a timer tick that falls
// due waits until the handler has gone on (see TTimer), as on a thread that
// is really blocked.
#pragma once

#include <functional>

// Runs work on the platform's one worker thread, serving the window
// meanwhile, and returns once work has ended, passing on what it threw. Off
// the window's thread, or inside other served work, work runs at once on the
// calling thread.
void RunServed(const std::function<void()>& work);
