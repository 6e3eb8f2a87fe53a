// The session behind a "Word.Application" object: the running engine, the
// documents made through it and the engines preparing its sources. Every
// object obtained from the application shares it; the last one to go ends
// it.
#pragma once

#include "engine/Engine.h"
#include "sources/SourcePool.h"
#include "writer/WriterDocument.h"

#include <future>
#include <memory>
#include <vector>

class TWordSession {
public:
    // Starts the engine and connects to it; Exception with the cause, and
    // nothing left behind, when that fails.
    TWordSession();
    // Ends the engine and removes its profile, unless a document is left
    // open in a visible window: that engine stays for the user.
    ~TWordSession();
    TWordSession(const TWordSession&) = delete;
    TWordSession& operator=(const TWordSession&) = delete;

    bool Visible() const { return visible; }
    void SetVisible(bool visible);
    // A new document, which becomes the active one.
    std::shared_ptr<TWriterDocument> AddDocument();
    // The document calls go to; EOleError naming member when none is open.
    std::shared_ptr<TWriterDocument> ActiveDocument(const String& member) const;
    void CloseDocument(const std::shared_ptr<TWriterDocument>& document);
    // Why a call into the engine failed, for the handler of its UNO
    // exception: the stall for which the engine was ended, whichever way
    // the failure reached the call, else the exception itself.
    String CallError() const;
    // After a call failed: when the engine is gone (it crashed, was killed,
    // or was ended for stalling), starts another and rebuilds every document
    // in it as it was. What happened to the engine; Exception with the cause
    // when no other can be started.
    enum class TRecovery { EngineAlive, AfterStall, AfterEnd };
    TRecovery Recover();

private:
    // Replaced when the engine is lost.
    std::unique_ptr<TEngine> link;
    // Engines of their own that make the run's next sources ready.
    TSourcePool pool;
    std::vector<std::shared_ptr<TWriterDocument>> documents;
    bool visible = false;
    // A hidden document made while the program waits after starting the
    // engine: the engine's first document takes it long to make (nearly a
    // second on a display), the next ones a few milliseconds. The first
    // hidden document added is this one.
    std::future<std::shared_ptr<TWriterDocument>> premade;

    // The premade document, once made; null when it could not be.
    std::shared_ptr<TWriterDocument> TakePremade();
    bool LeftToUser();
    void CloseDocuments();
};
