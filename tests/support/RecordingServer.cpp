/*
 * Stands in for Word by writing down each call as text with its time and answering with more
 * recording objects. Every object reached from one registration shares one recorder, so calls on
 * different objects land in a single list in the order they were made.
 */
#include "RecordingServer.h"

#include "CallText.h"
#include "Clock.h"

namespace {

class RecordingObject final : public TAutomationObject {
public:
    RecordingObject(String name, std::shared_ptr<CallRecorder> recorder)
        : name(std::move(name)), recorder(std::move(recorder)) {}

    Variant Invoke(const String& member, TInvokeKind kind, std::vector<TArgument>& args) override {
        const String text = CallText(name, member, kind, args);
        // Recorded before the hooks run, so a call that is made to fail is still in the list, and
        // SaveAs shows the arguments as the caller passed them.
        recorder->calls.push_back({text, Now()});
        if (recorder->fails && recorder->fails(text)) throw EOleError(text + " failed");
        if (member == "SaveAs" && recorder->onSaveAs) recorder->onSaveAs(args);
        // The new object is named after the member that fetched it, which is how the next call's
        // text gets its object. Other kinds return an empty value.
        if (kind == TInvokeKind::MethodOrPropertyGet)
            return Variant(std::make_shared<RecordingObject>(member, recorder));
        return Variant();
    }

private:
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
    // Matches by prefix, so "get ActiveWindow" also counts "get ActiveWindow.ActivePane".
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
