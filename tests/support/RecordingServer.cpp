#include "RecordingServer.h"

#include "Clock.h"

namespace {

class RecordingObject final : public TAutomationObject {
public:
    RecordingObject(String name, std::shared_ptr<CallRecorder> recorder)
        : name(std::move(name)), recorder(std::move(recorder)) {}

    Variant Invoke(const String& member, TInvokeKind kind, std::vector<TArgument>& args) override {
        const String text = Text(member, kind, args);
        recorder->calls.push_back({text, Now()});
        if (recorder->fails && recorder->fails(text)) throw EOleError(text + " failed");
        if (member == "SaveAs" && recorder->onSaveAs) recorder->onSaveAs(args);
        if (kind == TInvokeKind::MethodOrPropertyGet)
            return Variant(std::make_shared<RecordingObject>(member, recorder));
        return Variant();
    }

private:
    String Text(const String& member, TInvokeKind kind, const std::vector<TArgument>& args) const {
        const String prefix = kind == TInvokeKind::MethodOrPropertyGet ? "get "
                              : kind == TInvokeKind::PropertyPut      ? "put "
                              : kind == TInvokeKind::PropertyGet      ? "propget "
                                                                      : "call ";
        String text = prefix + (name.empty() ? member : name + "." + member);
        if (kind != TInvokeKind::MethodOrPropertyGet) {
            text += "(";
            for (size_t i = 0; i < args.size(); ++i) {
                if (i) text += ", ";
                if (!args[i].Name.empty()) text += args[i].Name + "=";
                if (args[i].ByRef) text += "&";
                text += Describe(args[i].Value);
            }
            text += ")";
        }
        return text;
    }

    String name;
    std::shared_ptr<CallRecorder> recorder;
};

}  // namespace

std::vector<String> CallRecorder::Texts() const {
    std::vector<String> texts;
    for (const auto& call : calls) texts.push_back(call.text);
    return texts;
}

int CallRecorder::Count(const String& prefix) const {
    int n = 0;
    for (const auto& call : calls) n += call.text.rfind(prefix, 0) == 0;
    return n;
}

std::shared_ptr<CallRecorder> RegisterRecordingWord(bool failCreate) {
    auto recorder = std::make_shared<CallRecorder>();
    RegisterAutomationServer("Word.Application", [recorder, failCreate]() -> std::shared_ptr<TAutomationObject> {
        if (failCreate) throw EOleError("Word.Application: cannot start");
        return std::make_shared<RecordingObject>(String(), recorder);
    });
    return recorder;
}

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
