/*
 * Runs every call on the model's objects, makes one lost with its engine a second time, and
 * answers the members of the application and its document collection. Invoke reaches each class's
 * Call through Attempt and asks the session to recover when that fails. Objects hold the session
 * rather than an engine, so they stay usable after a replacement.
 */
#include "automation/Arguments.h"
#include "automation/WordObjects.h"
#include "uno/UnoText.h"

#include <com/sun/star/uno/Exception.hpp>

// A put returns an empty Variant, which still fills the optional; only nullopt means failure.
// CallError may read the exception being handled, so it has to be called inside the handler.
std::optional<Variant> TWordObject::Attempt(const String& member, TInvokeKind kind, std::vector<TArgument>& args,
                                            String& failure) {
    try {
        return Call(member, kind, args);
    } catch (const EOleError&) {
        // Already worded for the caller, like "no document is open": it leaves Invoke at once,
        // with no recovery or second try.
        throw;
    } catch (const css::uno::Exception&) {
        // Among them DisposedException: the engine has gone away.
        failure = member + ": " + engine->CallError();
    } catch (const std::exception& e) {
        failure = member + ": " + e.what();
    }
    return std::nullopt;
}

// A call that failed with the engine gone is made once more in the engine
// that takes over, unless the engine stalled on it: it would stall again.
// A call that ends the engine each time fails then, costing only itself.
Variant TWordObject::Invoke(const String& member, TInvokeKind kind, std::vector<TArgument>& args) {
    String failure;
    if (auto result = Attempt(member, kind, args, failure)) return *result;
    TWordSession::TRecovery recovery;
    try {
        // Rebuilds the open documents before returning, so the second attempt finds them in the
        // new engine.
        recovery = engine->Recover();
    } catch (const css::uno::Exception&) {
        throw EOleError(failure + "; no other engine could take over: " + CaughtUnoError());
    } catch (const std::exception& e) {
        throw EOleError(failure + "; no other engine could take over: " + e.what());
    }
    if (recovery == TWordSession::TRecovery::AfterEnd)
        if (auto result = Attempt(member, kind, args, failure)) return *result;
    // Holds the second attempt's error if one was made, else the first's.
    throw EOleError(failure);
}

Variant TWordApplication::Call(const String& member, TInvokeKind kind, std::vector<TArgument>& args) {
    if (SameName(member, "Visible")) {
        if (kind == TInvokeKind::PropertyPut) {
            engine->SetVisible(PutValue(member, kind, args, Variant::TType::Boolean).AsBoolean());
            return Variant();
        }
        ExpectGet(member, kind, args);
        return Variant(engine->Visible());
    }
    if (SameName(member, "Documents")) {
        ExpectGet(member, kind, args);
        return Variant(std::make_shared<TDocuments>(engine));
    }
    if (SameName(member, "Selection")) {
        ExpectGet(member, kind, args);
        // Bound to the document active now; adding another later does not move it.
        return Variant(std::make_shared<TSelection>(engine, engine->ActiveDocument(member)));
    }
    if (SameName(member, "ActiveWindow")) {
        ExpectGet(member, kind, args);
        return Variant(std::make_shared<TWindowPart>(engine, engine->ActiveDocument(member), TWindowPart::TPart::Window));
    }
    if (SameName(member, "ActiveDocument")) {
        ExpectGet(member, kind, args);
        return Variant(std::make_shared<TDocument>(engine, engine->ActiveDocument(member)));
    }
    UnknownName(member);
}

Variant TDocuments::Call(const String& member, TInvokeKind kind, std::vector<TArgument>& args) {
    if (!SameName(member, "Add")) UnknownName(member);
    BindArguments(member, kind, args, {});
    return Variant(std::make_shared<TDocument>(engine, engine->AddDocument()));
}
