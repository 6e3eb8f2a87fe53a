// The toolkit's rules that hold for every backend.
#include "Toolkit.h"

#include <algorithm>

void Raise(TObject* sender, const TNotifyEvent& event) {
    if (event) Application->Dispatch([&] { event(sender); });
}

void TApplication::DestroyForms() {
    while (!forms.empty()) {
        TForm* form = forms.back();
        Raise(form, form->OnDestroy);
        forms.pop_back();
        delete form;
    }
    terminated = false;
}

void TWinControl::CollectTabChain(std::vector<const TWinControl*>& chain) const {
    std::vector<TWinControl*> ordered = children;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const TWinControl* a, const TWinControl* b) { return a->tabOrder < b->tabOrder; });
    for (const TWinControl* child : ordered) {
        chain.push_back(child);
        child->CollectTabChain(chain);
    }
}

TWinControl* TWinControl::DropTarget(const String& path) {
    for (TWinControl* control = this; control; control = control->parent) {
        bool takes = false;
        if (control->OnDragOver) Application->Dispatch([&] { takes = control->OnDragOver(control, path); });
        if (takes) return control;
    }
    return nullptr;
}

void TEdit::TextChanged() {
    String now = Text();
    if (now == last) return;
    last = std::move(now);
    if (OnChange) Application->Dispatch([this] { OnChange(this); });
}

void TApplication::Dispatch(const std::function<void()>& handler) {
    String message;
    ++running;
    try {
        handler();
        --running;
        CloseWhenAsked();
        return;
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "Unknown error";
    }
    --running;
    if (OnException)
        OnException(message);
    else
        ShowError(message);
    CloseWhenAsked();
}

void TApplication::RequestEnd() {
    if (endRequested) return;
    endRequested = closeDue = true;
    CloseWhenAsked();
}

void TApplication::CloseWhenAsked() {
    if (!closeDue || Busy() || terminated || !MainForm()) return;
    closeDue = false;
    MainForm()->Close();
}
