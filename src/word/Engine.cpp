#include "Engine.h"

#include "Automation.h"
#include "UnoText.h"

#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/lang/DisposedException.hpp>

#include <algorithm>

using namespace css;

namespace {

using namespace std::chrono_literals;

// A cold start of soffice with a fresh profile takes a few seconds; this
// leaves room for a slow machine.
constexpr auto ConnectTimeout = 60s;
constexpr auto ExitTimeout = 10s;

}  // namespace

TEngine::TEngine()
    : watch(std::make_shared<TCallWatch>(TCallWatch::CallBound())),
      watchdog(watch, [this] { process.Kill(); }),
      bridge(process.PipeName(), std::chrono::steady_clock::now() + ConnectTimeout, [this] { process.CheckRunning(); },
             watch),
      desktop(frame::Desktop::create(bridge.Context())) {}

void TEngine::SetVisible(bool show) {
    for (const auto& document : documents) document->SetVisible(show);
    visible = show;
}

std::shared_ptr<TWriterDocument> TEngine::AddDocument() {
    documents.push_back(std::make_shared<TWriterDocument>(desktop, visible));
    return documents.back();
}

std::shared_ptr<TWriterDocument> TEngine::ActiveDocument(const String& member) const {
    if (documents.empty()) throw EOleError(member + ": no document is open");
    return documents.back();
}

void TEngine::CloseDocument(const std::shared_ptr<TWriterDocument>& document) {
    document->Close();
    std::erase(documents, document);
}

String TEngine::CallError() const { return watch->HasStalled() ? watch->Cause() : CaughtUnoError(); }

// A visible document window that the run did not close is the user's now.
// Without a display nobody can see it, however Visible was set.
bool TEngine::LeftToUser() {
    if (!visible || process.Headless()) return false;
    try {
        return desktop->getComponents()->createEnumeration()->hasMoreElements();
    } catch (const uno::Exception&) {
        return false;
    }
}

// Closes what is left and asks the office to quit; false when it refuses
// or cannot be asked, so that it is killed at once.
bool TEngine::Terminate() {
    for (const auto& document : documents) try {
            document->Close();
        } catch (const uno::Exception&) {
            // The user closed it already, or the engine is gone.
        }
    try {
        return desktop->terminate();
    } catch (const lang::DisposedException&) {
        // The connection dropped before the reply: the office is going, or gone.
        return true;
    } catch (const uno::Exception&) {
        return false;
    }
}

TEngine::~TEngine() {
    const bool leave = LeftToUser();
    const bool terminating = !leave && Terminate();
    documents.clear();
    desktop.clear();
    bridge.Dispose();
    if (leave)
        process.LeaveRunning();
    else if (terminating)
        process.WaitForExit(ExitTimeout);
}
