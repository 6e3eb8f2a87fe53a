#include "automation/Arguments.h"
#include "automation/WordObjects.h"
#include "uno/UnoText.h"

#include <com/sun/star/uno/Exception.hpp>

Variant TWordObject::Invoke(const String& member, TInvokeKind kind, std::vector<TArgument>& args) {
    try {
        return Call(member, kind, args);
    } catch (const EOleError&) {
        throw;
    } catch (const css::uno::Exception&) {
        // Among them DisposedException: the engine has gone away.
        throw EOleError(member + ": " + engine->CallError());
    } catch (const std::exception& e) {
        throw EOleError(member + ": " + e.what());
    }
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
