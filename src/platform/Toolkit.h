// The windowing toolkit the handlers are written against: an application
// object, a form, its controls and a timer, carried out by the backend's
// native controls (TNativeControl, TNativeApplication).
// Every handler runs under the application's report guard, so an error that
// escapes a handler is shown to the user and never ends the program.
#pragma once

#include "SysUtils.h"

#include <functional>
#include <memory>
#include <vector>

class TTickSource;
class TForm;
// The backend's window behind a control, and its application state.
class TNativeControl;
struct TNativeApplication;

class TObject {
public:
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;
// A file or folder dragged onto a control from the desktop: whether the
// control takes path, and its drop there.
using TDragOverEvent = std::function<bool(TObject* Sender, const String& path)>;
using TDragDropEvent = std::function<void(TObject* Sender, const String& path)>;

// Anything a form owns; the form frees it.
class TComponent : public TObject {};

class TWinControl : public TComponent {
public:
    ~TWinControl() override;
    // Position and size in pixels relative to the parent.
    void SetBounds(int left, int top, int width, int height);
    bool Enabled() const;
    void SetEnabled(bool enabled);
    // Keyboard focus; raises EInvalidOperation for a control that is
    // disabled or not on screen.
    void SetFocus();
    void SetTabOrder(int order) { tabOrder = order; }
    // What assistive technology reads for the control; a control with a
    // caption is named by it unless given a name.
    void SetAccessibleName(const String& name);
    void SetAccessibleDescription(const String& description);
    TForm* Form() const { return form; }
    // A single file or folder dragged from the desktop goes to the first of
    // the control under the pointer and its parents whose OnDragOver takes
    // it, and is dropped there; when none takes it, the drop is refused.
    // Drags of anything else keep the native control's own handling.
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    // The control that takes path dropped on this one, or nullptr.
    TWinControl* DropTarget(const String& path);
    // The backend's window behind the control, for the toolkit and for tests.
    TNativeControl& Native() const { return *native; }

protected:
    // A control inside parent.
    TWinControl(TWinControl* parent, std::unique_ptr<TNativeControl> native);
    // The top-level control of form.
    TWinControl(TForm* form, std::unique_ptr<TNativeControl> native);
    // Appends the controls below this one in tab order, each followed by
    // the controls inside it.
    void CollectTabChain(std::vector<const TWinControl*>& chain) const;

private:
    std::unique_ptr<TNativeControl> native;
    TForm* form;
    TWinControl* parent = nullptr;
    std::vector<TWinControl*> children;
    int tabOrder = 0;
};

class TGroupBox : public TWinControl {
public:
    explicit TGroupBox(TWinControl* parent);
    String Caption() const;
    void SetCaption(const String& caption);
};

class TEdit : public TWinControl {
public:
    explicit TEdit(TWinControl* parent);
    String Text() const;
    // Raises OnChange at once when text differs from the current text.
    void SetText(const String& text);
    // Raised for every real change of the text, typed or set.
    TNotifyEvent OnChange;

private:
    void TextChanged();
    String last;
};

class TButton : public TWinControl {
public:
    explicit TButton(TWinControl* parent);
    void SetCaption(const String& caption);
    TNotifyEvent OnClick;
};

class TCheckBox : public TWinControl {
public:
    explicit TCheckBox(TWinControl* parent);
    void SetCaption(const String& caption);
    bool Checked() const;
    void SetChecked(bool checked);
};

// A read-only multi-line log with a vertical scroll bar. Each line added is
// painted at once, so progress shows while the handler's thread is busy.
class TMemo : public TWinControl {
public:
    explicit TMemo(TWinControl* parent);
    void Clear();
    void Add(const String& line);
    int LineCount() const;
    String Line(int index) const;
};

// Ticks once per interval while enabled. Enabling a disabled timer or
// setting a different interval on an enabled one starts a fresh interval;
// enabling an enabled one or setting the same interval changes nothing;
// disabling cancels the pending tick.
class TTimer : public TComponent {
public:
    explicit TTimer(TForm* owner);
    ~TTimer() override;
    bool Enabled() const { return enabled; }
    void SetEnabled(bool enabled);
    int Interval() const { return interval; }
    void SetInterval(int ms);
    TNotifyEvent OnTimer;

private:
    void Restart();
    std::unique_ptr<TTickSource> source;
    bool enabled = false;
    int interval = 1000;
};

// Shows the busy cursor over the program's windows while it lives, for
// work during which they take no input.
class TBusyCursor {
public:
    TBusyCursor();
    ~TBusyCursor();
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

// A fixed-size top-level window with the close box only.
class TForm : public TWinControl {
public:
    TForm();
    ~TForm() override;
    void SetCaption(const String& caption);
    void SetPosition(int left, int top);
    void SetClientSize(int width, int height);
    void Show();
    // Like the close box: raises OnClose, hides the window and, for the
    // main form, ends the application's message loop.
    void Close();
    TNotifyEvent OnCreate;
    TNotifyEvent OnClose;
    TNotifyEvent OnDestroy;

    // The form frees the components it owns.
    template <class T, class... Args>
    T* Own(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        components.push_back(std::move(component));
        return raw;
    }

private:
    friend class TApplication;
    friend class TFormWindow;
    friend class TInputGate;
    void Closed();
    std::vector<std::unique_ptr<TComponent>> components;
    bool closing = false;  // Close() at work
};

class TApplication {
public:
    TApplication(int& argc, char** argv);
    ~TApplication();
    // Program-wide look: the "MAINICON" window icon, style, font, and the
    // toolkit's own dialog texts in Russian like the rest of the window.
    void Initialize();
    // Creates a form; the first one becomes the main form. OnCreate runs
    // once the form's controls exist and form points at it.
    template <class F>
    void CreateForm(F*& form) {
        form = new F();
        Adopt(form);
    }
    // Shows the main form and runs the message loop until it closes.
    void Run();
    // Raises OnDestroy of every form, newest first, and frees them.
    void DestroyForms();
    // Handles the events pending now, once, and returns.
    void ProcessMessages();
    // Runs handler; an error escaping it is reported, never passed on.
    void Dispatch(const std::function<void()>& handler);
    // True while a handler runs or waits in served work (Serving.h): input
    // that reaches a form then is dropped, never delivered afterwards, and
    // the window manager's request to close a form is refused.
    bool Busy() const;
    // The default report shows a message box; tests may replace it.
    std::function<void(const String& message)> OnException;
    bool Terminated() const { return terminated; }
    // The backend's report that the system asks the program to end (SIGTERM,
    // SIGINT or SIGHUP where there are signals). From then on EndRequested()
    // is true, and the main form is closed as soon as no handler runs, so a
    // handler at work ends first and puts its things in order.
    void RequestEnd();
    bool EndRequested() const { return endRequested; }
    TForm* MainForm() const { return forms.empty() ? nullptr : forms.front(); }
    // The program file's name without folder and extension, capitalised.
    String Title() const;

private:
    friend class TForm;
    void Adopt(TForm* form);
    void MainFormClosed();
    // The backend's message box for an error that escaped a handler.
    void ShowError(const String& message) const;
    void CloseWhenAsked();
    std::unique_ptr<TNativeApplication> native;
    std::vector<TForm*> forms;
    int running = 0;  // handlers in progress
    bool terminated = false;
    bool endRequested = false, closeDue = false;
};

extern TApplication* Application;

// True when TApplication can open windows here, without which it cannot
// start: a display to show them on, or a toolkit backend that needs none.
bool DisplayAvailable();

// Runs a control's or form's event, if one is set, as a handler.
void Raise(TObject* sender, const TNotifyEvent& event);
