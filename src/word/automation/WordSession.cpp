#include "automation/WordSession.h"

#include "Automation.h"

#include <com/sun/star/container/XEnumerationAccess.hpp>

#include <algorithm>

using namespace css;

// The pool's engines start with this one and are connected to meanwhile.
// Until the premade document is taken, no other call goes to the engine.
TWordSession::TWordSession() : link(std::make_unique<TEngine>()), pool(TSourcePool::DefaultSize()) {
    link->Connect();
    premade = std::async(std::launch::async, [this] {
        return std::make_shared<TWriterDocument>(link->Desktop(), link->Context(), link->Process().Profile(), false, &pool);
    });
}

std::shared_ptr<TWriterDocument> TWordSession::TakePremade() {
    if (!premade.valid()) return nullptr;
    try {
        return premade.get();
    } catch (...) {
        // Made again when added, where the failure is the call's.
        return nullptr;
    }
}

void TWordSession::SetVisible(bool show) {
    for (const auto& document : documents) document->SetVisible(show);
    visible = show;
}

std::shared_ptr<TWriterDocument> TWordSession::AddDocument() {
    std::shared_ptr<TWriterDocument> document = TakePremade();
    if (document && visible) {
        document->Close();
        document.reset();
    }
    if (!document) document = std::make_shared<TWriterDocument>(link->Desktop(), link->Context(), link->Process().Profile(), visible, &pool);
    documents.push_back(document);
    return document;
}

std::shared_ptr<TWriterDocument> TWordSession::ActiveDocument(const String& member) const {
    if (documents.empty()) throw EOleError(member + ": no document is open");
    return documents.back();
}

void TWordSession::CloseDocument(const std::shared_ptr<TWriterDocument>& document) {
    document->Close();
    std::erase(documents, document);
}

String TWordSession::CallError() const { return link->CallError(); }

// The copies that went into the documents are the module's own packages,
// kept for this: the documents go into the new engine as they were, and
// only the call in flight is lost. A premade document went with the engine.
TWordSession::TRecovery TWordSession::Recover() {
    if (link->Alive()) return TRecovery::EngineAlive;
    const TRecovery what = link->Stalled() ? TRecovery::AfterStall : TRecovery::AfterEnd;
    TakePremade();
    auto fresh = std::make_unique<TEngine>();
    fresh->Connect();
    for (const auto& document : documents) document->Rebuild(fresh->Desktop(), fresh->Context(), fresh->Process().Profile());
    link = std::move(fresh);
    return what;
}

// A visible document window that the run did not close is the user's now.
// Without a display nobody can see it, however Visible was set.
bool TWordSession::LeftToUser() {
    if (!visible || link->Process().Headless()) return false;
    try {
        return link->Desktop()->getComponents()->createEnumeration()->hasMoreElements();
    } catch (const uno::Exception&) {
        return false;
    }
}

void TWordSession::CloseDocuments() {
    for (const auto& document : documents) try {
            document->Close();
        } catch (const uno::Exception&) {
            // The user closed it already, or the engine is gone.
        }
    documents.clear();
}

// The pool's engines end first, at once: nothing they were doing is needed.
TWordSession::~TWordSession() {
    pool.Stop();
    if (const auto unused = TakePremade()) try {
            unused->Close();
        } catch (const uno::Exception&) {
            // The engine is gone, and the document with it.
        }
    const bool leave = LeftToUser();
    if (!leave) CloseDocuments();
    documents.clear();
    link->End(leave);
}
