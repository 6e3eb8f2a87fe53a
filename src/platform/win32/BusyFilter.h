// A server that is busy (Word while it starts, saves or shows a dialog of
// its own) rejects calls. COM on Windows asks the calling thread's message
// filter whether to make a rejected call again; Wine's COM hands the
// rejection back at once. Either way the filter here decides: each call is
// retried after a short delay for up to a minute, then cancelled, which
// fails it.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <memory>

class TBusyFilter;

// Registers the filter on this thread (a single-threaded apartment) unless
// it is registered already; it stays while any holder keeps the result, and
// the filter registered before comes back after the last one lets go.
std::shared_ptr<TBusyFilter> HoldBusyFilter();

// Makes the call, and makes it again while it comes back rejected and the
// filter says to retry, waiting in COM's modal loop meanwhile. Where COM
// has asked the filter already, the bound has passed and the rejection
// stands.
HRESULT CallRetryingRejections(TBusyFilter& filter, const std::function<HRESULT()>& call);

// How long a call is retried from when it was first made: a minute, less
// in tests. Returns the bound it replaces.
std::chrono::milliseconds SetBusyBound(std::chrono::milliseconds bound);
