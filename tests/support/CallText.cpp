/*
 * Turns automation calls into one-line texts and lists the texts expected from a whole merge run.
 * A value becomes a tagged word, and a call's text joins its kind, object, member and those words.
 * The expected list is spelled out as literals instead of being built by the same functions, so a
 * change to the text format has to be made in both places.
 */
#include "CallText.h"

String Describe(const Variant& value) {
    switch (value.Type()) {
    case Variant::TType::Empty: return "empty";
    case Variant::TType::Boolean: return value.AsBoolean() ? "bool:1" : "bool:0";
    case Variant::TType::Integer: return "int:" + IntToStr(value.AsInteger());
    case Variant::TType::Text: return "text:" + value.AsText();
    case Variant::TType::Object: return "object";
    }
    return "?";
}

String CallText(const String& object, const String& member, TInvokeKind kind, const std::vector<TArgument>& args) {
    const String prefix = kind == TInvokeKind::MethodOrPropertyGet ? "get "
                          : kind == TInvokeKind::PropertyPut      ? "put "
                          : kind == TInvokeKind::PropertyGet      ? "propget "
                                                                  : "call ";
    String text = prefix + (object.empty() ? member : object + "." + member);
    // A get ends here, without brackets or arguments: fetching Documents from the application
    // gives "get Documents".
    if (kind == TInvokeKind::MethodOrPropertyGet) return text;
    text += "(";
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) text += ", ";
        // The name comes before the by-reference mark, and a positional argument has no name part,
        // as in "&text:/d/r.doc".
        if (!args[i].Name.empty()) text += args[i].Name + "=";
        if (args[i].ByRef) text += "&";
        text += Describe(args[i].Value);
    }
    return text + ")";
}

std::vector<String> MergeCalls(const std::vector<String>& docs, const String& result) {
    std::vector<String> calls = {"put Visible(bool:1)", "get Documents", "call Documents.Add()"};
    for (size_t i = 0; i < docs.size(); ++i) {
        calls.push_back("get Selection");
        calls.push_back("call Selection.EndKey(Unit=int:6)");
        calls.push_back("get Selection");
        calls.push_back("call Selection.InsertFile(text:" + docs[i] +
                        ", Range=text:, ConfirmConversions=bool:0, Link=bool:1, Attachment=bool:1)");
        // Breaks go between documents only: two documents give one break, a single document none.
        if (i + 1 < docs.size()) {
            calls.push_back("get Selection");
            calls.push_back("call Selection.InsertBreak(Type=int:2)");
        }
    }
    // An object is known only by the member that fetched it, so the pane got from ActiveWindow
    // appears as "ActivePane" in the next text, not as the whole chain.
    for (const char* get : {"get ActiveWindow", "get ActiveWindow.ActivePane", "get ActivePane.View", "get View.Zoom"})
        calls.push_back(get);
    calls.push_back("put Zoom.PageFit(int:2)");
    calls.push_back("get ActiveDocument");
    calls.push_back("call ActiveDocument.SaveAs(&text:" + result +
                    ", int:0, bool:0, text:, bool:1, text:, bool:0, bool:1, bool:1, bool:0, bool:0)");
    calls.push_back("put Visible(bool:0)");
    calls.push_back("get ActiveWindow");
    calls.push_back("call ActiveWindow.Close()");
    return calls;
}
