#include "Engine.h"

#include "Automation.h"

#include <com/sun/star/container/XEnumerationAccess.hpp>

#include <algorithm>

using namespace css;

// The pool's engines start with this one and are connected to meanwhile.
// Until the premade document is taken, no other call goes to the engine.
TEngine::TEngine() : pool(TSourcePool::DefaultSize()) {
    link.Connect();
    premade = std::async(std::launch::async, [this] {
        return std::make_shared<TWriterDocument>(link.Desktop(), link.Context(), link.Process().Profile(), false,
                                                 &pool);
    });
}

std::shared_ptr<TWriterDocument> TEngine::TakePremade() {
    if (!premade.valid()) return nullptr;
    try {
        return premade.get();
    } catch (...) {
        // Made again when added, where the failure is the call's.
        return nullptr;
    }
}

void TEngine::SetVisible(bool show) {
    for (const auto& document : documents) document->SetVisible(show);
    visible = show;
}

std::shared_ptr<TWriterDocument> TEngine::AddDocument() {
    std::shared_ptr<TWriterDocument> document = TakePremade();
    if (document && visible) {
        document->Close();
        document.reset();
    }
    if (!document) document = std::make_shared<TWriterDocument>(link.Desktop(), link.Context(), link.Process().Profile(),
                                                                 visible, &pool);
    documents.push_back(document);
    return document;
}

std::shared_ptr<TWriterDocument> TEngine::ActiveDocument(const String& member) const {
    if (documents.empty()) throw EOleError(member + ": no document is open");
    return documents.back();
}

void TEngine::CloseDocument(const std::shared_ptr<TWriterDocument>& document) {
    document->Close();
    std::erase(documents, document);
}

String TEngine::CallError() const { return link.CallError(); }

// A visible document window that the run did not close is the user's now.
// Without a display nobody can see it, however Visible was set.
bool TEngine::LeftToUser() {
    if (!visible || link.Process().Headless()) return false;
    try {
        return link.Desktop()->getComponents()->createEnumeration()->hasMoreElements();
    } catch (const uno::Exception&) {
        return false;
    }
}

void TEngine::CloseDocuments() {
    for (const auto& document : documents) try {
            document->Close();
        } catch (const uno::Exception&) {
            // The user closed it already, or the engine is gone.
        }
    documents.clear();
}

// The pool's engines end first, at once: nothing they were doing is needed.
TEngine::~TEngine() {
    pool.Stop();
    if (const auto unused = TakePremade()) try {
            unused->Close();
        } catch (const uno::Exception&) {
            // The engine is gone, and the document with it.
        }
    const bool leave = LeftToUser();
    if (!leave) CloseDocuments();
    documents.clear();
    link.End(leave);
}
