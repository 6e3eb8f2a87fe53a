#include "sources/SourcePool.h"

#include "uno/UnoText.h"

#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace css;

int TSourcePool::DefaultSize() {
    if (const char* given = std::getenv("QUIREBIND_PREPARING_ENGINES")) return std::clamp(std::atoi(given), 0, 8);
    // The processors this process may run on, which a container or an
    // affinity mask can make fewer than the machine has.
    cpu_set_t usable;
    const int processors = sched_getaffinity(0, sizeof usable, &usable) == 0
                               ? CPU_COUNT(&usable)
                               : static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(processors - 1, 0, 6);
}

TSourcePool::TSourcePool(int count) {
    for (int i = 0; i < count; ++i) try {
            // It never shows anything, and runs faster without a display.
            engines.push_back(std::make_unique<TEngine>(TEngineRole::Preparing));
        } catch (...) {
            // Without it the main engine prepares more itself.
        }
    for (const auto& engine : engines) workers.emplace_back([this, &link = *engine] { Work(link); });
}

void TSourcePool::Stop() {
    {
        const std::lock_guard lock(mutex);
        stopping = true;
    }
    changed.notify_all();
    for (const auto& engine : engines) engine->Process().Kill();
    for (std::thread& worker : workers) worker.join();
    workers.clear();
    engines.clear();
    jobs.clear();
}

void TSourcePool::Forget(std::list<TJob>::iterator job) {
    if (job->stage == TJob::Done) unlink(job->copy.c_str());
    jobs.erase(job);
}

void TSourcePool::PrepareAhead(const std::vector<String>& paths) {
    {
        const std::lock_guard lock(mutex);
        if (engines.empty()) return;
        std::list<TJob> wanted;
        for (const String& path : paths) {
            const auto known = std::find_if(jobs.begin(), jobs.end(), [&](const TJob& j) { return j.path == path; });
            if (known == jobs.end())
                wanted.emplace_back().path = path;
            else
                wanted.splice(wanted.end(), jobs, known);
        }
        for (auto job = jobs.begin(); job != jobs.end();) {
            const auto next = std::next(job);
            if (job->stage == TJob::Working) {
                job->dropped = true;
                wanted.splice(wanted.end(), jobs, job);
            } else {
                Forget(job);
            }
            job = next;
        }
        jobs = std::move(wanted);
    }
    changed.notify_all();
}

bool TSourcePool::TakeCopy(const String& path, const TFileState& state, const String& to, const THelper& helper) {
    std::unique_lock lock(mutex);
    const auto job = std::find_if(jobs.begin(), jobs.end(), [&](const TJob& j) { return j.path == path && !j.dropped; });
    if (job == jobs.end()) return false;
    // Rather than wait for it, the caller's engine makes those no engine
    // has taken yet.
    while (job->stage == TJob::Working) {
        const auto next = Queued();
        if (next == jobs.end()) {
            changed.wait(lock, [&] { return job->stage != TJob::Working; });
            break;
        }
        Make(next, helper.context, helper.folder, lock);
    }
    const bool usable = job->stage == TJob::Done && job->state == state && rename(job->copy.c_str(), to.c_str()) == 0;
    if (usable) job->stage = TJob::Failed;  // nothing left to remove
    Forget(job);
    return usable;
}

std::list<TSourcePool::TJob>::iterator TSourcePool::Queued() {
    return std::find_if(jobs.begin(), jobs.end(), [](const TJob& j) { return j.stage == TJob::Queued; });
}

bool TSourcePool::Make(std::list<TJob>::iterator job, const uno::Reference<uno::XComponentContext>& context,
                       const String& folder, std::unique_lock<std::mutex>& lock) {
    job->stage = TJob::Working;
    job->copy = folder + "/" + std::to_string(++made) + ".fodt";
    const String path = job->path, copy = job->copy;
    lock.unlock();
    bool done = false;
    TFileState state{};
    try {
        state = StoreFlatCopy(context, path, copy);
        done = true;
    } catch (...) {
        // Prepared again at its turn, where the error is the insertion's.
    }
    lock.lock();
    job->stage = done ? TJob::Done : TJob::Failed;
    job->state = state;
    if (job->dropped) Forget(job);
    changed.notify_all();
    return done;
}

bool TSourcePool::Idle() {
    const std::lock_guard lock(mutex);
    return Queued() == jobs.end();
}

// Copies go into the engine's profile, so that they go with it whatever happens.
void TSourcePool::Work(TEngine& engine) {
    String folder;
    try {
        engine.Connect();
        folder = engine.Process().Profile() + "/copies";
        if (mkdir(folder.c_str(), 0700) != 0)
            throw Exception(String("cannot make the folder of its copies: ") + std::strerror(errno));
        if (Idle()) WarmUp(engine.Context(), folder);
    } catch (const std::exception& e) {
        return Retire(e.what());
    } catch (const css::uno::Exception&) {
        return Retire(CaughtUnoError());
    }
    std::unique_lock lock(mutex);
    for (;;) {
        auto job = jobs.end();
        changed.wait(lock, [&] {
            job = Queued();
            return stopping || job != jobs.end();
        });
        if (stopping) return;
        if (!Make(job, engine.Context(), folder, lock)) try {
                engine.Process().CheckRunning();
            } catch (const std::exception& e) {
                lock.unlock();
                return Retire(e.what());
            }
    }
}

// The run goes on without the engine, whose sources the main engine makes
// at their turn; what ended it is told, so that a slow run can be explained.
void TSourcePool::Retire(const String& cause) {
    const std::lock_guard lock(mutex);
    if (!stopping) std::fprintf(stderr, "quirebind: a preparing engine stopped: %s\n", cause.c_str());
}
