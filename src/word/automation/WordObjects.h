// Word's object model, just the members a merge run calls, on the engine.
#pragma once

#include "Automation.h"
#include "automation/WordSession.h"

#include <memory>
#include <optional>

// What every object of the model shares: the session, kept alive as long as
// any object of it is held; every error turned into an EOleError that names
// the member, and a lost engine replaced.
class TWordObject : public TAutomationObject {
public:
    Variant Invoke(const String& member, TInvokeKind kind, std::vector<TArgument>& args) final;

    explicit TWordObject(std::shared_ptr<TWordSession> engine) : engine(std::move(engine)) {}

protected:
    virtual Variant Call(const String& member, TInvokeKind kind, std::vector<TArgument>& args) = 0;

    std::shared_ptr<TWordSession> engine;

private:
    // The call's result, or its failure told in failure.
    std::optional<Variant> Attempt(const String& member, TInvokeKind kind, std::vector<TArgument>& args,
                                   String& failure);
};

// An object of one document: the document, or one of its window, pane,
// view, zoom or selection.
class TDocumentPart : public TWordObject {
public:
    TDocumentPart(std::shared_ptr<TWordSession> engine, std::shared_ptr<TWriterDocument> document)
        : TWordObject(std::move(engine)), document(std::move(document)) {}

protected:
    std::shared_ptr<TWriterDocument> document;
};

// Visible, Documents, Selection, ActiveWindow, ActiveDocument.
class TWordApplication : public TWordObject {
public:
    using TWordObject::TWordObject;

protected:
    Variant Call(const String& member, TInvokeKind kind, std::vector<TArgument>& args) override;
};

// Add.
class TDocuments : public TWordObject {
public:
    using TWordObject::TWordObject;

protected:
    Variant Call(const String& member, TInvokeKind kind, std::vector<TArgument>& args) override;
};

// SaveAs.
class TDocument : public TDocumentPart {
public:
    using TDocumentPart::TDocumentPart;

protected:
    Variant Call(const String& member, TInvokeKind kind, std::vector<TArgument>& args) override;
};

// EndKey, InsertFile, InsertBreak.
class TSelection : public TDocumentPart {
public:
    using TDocumentPart::TDocumentPart;

protected:
    Variant Call(const String& member, TInvokeKind kind, std::vector<TArgument>& args) override;
};

// The window (ActivePane, Close), its pane (View), the pane's view (Zoom)
// and the view's zoom (PageFit).
class TWindowPart : public TDocumentPart {
public:
    enum class TPart { Window, Pane, View, Zoom };
    TWindowPart(std::shared_ptr<TWordSession> engine, std::shared_ptr<TWriterDocument> document, TPart part)
        : TDocumentPart(std::move(engine), std::move(document)), part(part) {}

protected:
    Variant Call(const String& member, TInvokeKind kind, std::vector<TArgument>& args) override;

private:
    TPart part;

    Variant PageFit(TInvokeKind kind, const std::vector<TArgument>& args);
};
