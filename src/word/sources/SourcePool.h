// Sources made ready ahead: engines of their own, each with its own profile
// and pipe and under the same watch as the main engine, load the files
// the run is expected to insert next and store their flat copies, while
// the main engine inserts. A copy is used only if its file is still the one
// read; anything else is prepared again at its turn, so a wrong guess costs
// time, never a wrong result.
#pragma once

#include "engine/Engine.h"
#include "sources/FlatCopy.h"

#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class TSourcePool {
public:
    // One engine for each processor beyond the main engine's, at most six
    // (making a copy costs several times inserting it, so the main engine
    // keeps up with that many), unless QUIREBIND_PREPARING_ENGINES gives
    // the number (0: none).
    static int DefaultSize();

    // Starts the engines; each is connected to in the background, and one
    // that cannot be started or reached prepares nothing.
    explicit TSourcePool(int engines);
    ~TSourcePool() { Stop(); }
    TSourcePool(const TSourcePool&) = delete;
    TSourcePool& operator=(const TSourcePool&) = delete;

    // Ends the engines at once, dropping what they were doing, and removes
    // their profiles with the copies in them.
    void Stop();
    // Has paths (the nearest first) prepared, forgetting what was asked for
    // before and is not among them.
    void PrepareAhead(const std::vector<String>& paths);
    // The caller's engine, and the folder for the copies it makes.
    struct THelper {
        css::uno::Reference<css::uno::XComponentContext> context;
        String folder;
    };
    // Moves the copy made of path to `to` if the file is still in state;
    // while one is being made, helper makes copies asked for that no engine
    // has taken. False when there is none.
    bool TakeCopy(const String& path, const TFileState& state, const String& to, const THelper& helper);

private:
    struct TJob {
        String path, copy;
        enum { Queued, Working, Done, Failed } stage = Queued;
        TFileState state{};
        bool dropped = false;
    };
    std::mutex mutex;
    std::condition_variable changed;
    std::list<TJob> jobs;
    bool stopping = false;
    std::vector<std::unique_ptr<TEngine>> engines;
    std::vector<std::thread> workers;

    // Copies made so far, which name them.
    int made = 0;

    void Work(TEngine& engine);
    void Retire(const String& cause);
    std::list<TJob>::iterator Queued();
    // Has context store the copy of job, in folder, with the lock held
    // only around it; whether it could.
    bool Make(std::list<TJob>::iterator job, const css::uno::Reference<css::uno::XComponentContext>& context,
              const String& folder, std::unique_lock<std::mutex>& lock);
    // No job waits for an engine.
    bool Idle();
    void Forget(std::list<TJob>::iterator job);
};
