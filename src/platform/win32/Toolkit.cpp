#include "Toolkit.h"

#include "WideText.h"
#include "Win32Toolkit.h"

#include <commctrl.h>
#include <map>
#include <objbase.h>
#include <oleacc.h>

TApplication* Application = nullptr;

// The desktop is always there for a program Windows starts.
bool DisplayAvailable() { return true; }

struct TNativeApplication {
    HRESULT com = E_FAIL;
};

namespace {

const wchar_t* const FormClass = L"TForm";

// Busy cursors alive; while there is one, the forms show the wait cursor.
int busyCursors = 0;
const wchar_t* const ApplicationClass = L"TApplication";

// The application's window: it carries the program's task-bar button under
// the program's title and owns every form, which therefore has no button of
// its own. Zero-sized, so nothing of it shows but the button.
HWND applicationWindow = nullptr;

LRESULT CALLBACK ApplicationProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    TForm* main = Application ? Application->MainForm() : nullptr;
    switch (message) {
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && main && IsWindowVisible(main->Native().window)) {
            SetActiveWindow(main->Native().window);
            return 0;
        }
        break;
    case WM_CLOSE:
        if (main) main->Close();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND CreateApplicationWindow(const String& title) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = ApplicationProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = LoadIconW(windowClass.hInstance, L"MAINICON");
    windowClass.lpszClassName = ApplicationClass;
    RegisterClassExW(&windowClass);
    const HWND window = CreateWindowExW(0, ApplicationClass, Wide(title).c_str(),
                                        WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                                        GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, nullptr,
                                        nullptr, windowClass.hInstance, nullptr);
    if (!window) throw EOSError("CreateWindowEx", static_cast<int>(GetLastError()));
    return window;
}

constexpr DWORD FormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD FormExStyle = WS_EX_CONTROLPARENT;

// Our controls carry their TNativeControl as a window property under a name
// of our own, so that no other window is taken for one.
const wchar_t* NativeKey() {
    static const ATOM key = GlobalAddAtomW(L"Quirebind.TNativeControl");
    return MAKEINTATOM(key);
}

TNativeControl* NativeOf(HWND window) {
    return window ? static_cast<TNativeControl*>(GetPropW(window, NativeKey())) : nullptr;
}

// "MS Sans Serif", 8 points at 96 pixels per inch.
HFONT DialogFont() {
    static const HFONT font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"MS Sans Serif");
    return font;
}

// Notifications and colour requests of a control go to the window that
// holds the handler: the control itself.
bool RouteToControl(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    TNativeControl* control = NativeOf(reinterpret_cast<HWND>(lParam));
    if (!control) return false;
    if (message == WM_COMMAND) {
        if (control->onCommand) control->onCommand(HIWORD(wParam));
        result = 0;
        return true;
    }
    if (message == WM_CTLCOLORSTATIC && control->windowColour) {
        const HDC dc = reinterpret_cast<HDC>(wParam);
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        result = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
        return true;
    }
    return false;
}

// Group frames hold controls of their own, whose notifications reach the
// frame first. The frame paints its own ground: the form, which clips its
// children, leaves it unpainted.
LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    LRESULT result = 0;
    if ((message == WM_COMMAND || message == WM_CTLCOLORSTATIC) && RouteToControl(message, wParam, lParam, result))
        return result;
    if (message == WM_ERASEBKGND) {
        RECT client;
        GetClientRect(window, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(COLOR_BTNFACE));
        return TRUE;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

HWND CreateChild(const TWinControl& parent, const wchar_t* windowClass, DWORD style, DWORD exStyle = 0) {
    static int nextId = 100;
    const HWND window = CreateWindowExW(exStyle, windowClass, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, WindowOf(parent),
                                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(nextId++)), GetModuleHandleW(nullptr), nullptr);
    if (!window) throw EOSError("CreateWindowEx", static_cast<int>(GetLastError()));
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(DialogFont()), FALSE);
    return window;
}

std::unique_ptr<TNativeControl> MakeNative(HWND window) {
    auto native = std::make_unique<TNativeControl>(window);
    SetPropW(window, NativeKey(), native.get());
    return native;
}

String TextOf(HWND window) {
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    const int n = GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
    return Narrow(text.data(), static_cast<size_t>(n > 0 ? n : 0));
}

void SetTextOf(HWND window, const String& text) {
    if (!SetWindowTextW(window, Wide(text).c_str())) throw EOSError("SetWindowText", static_cast<int>(GetLastError()));
}

}  // namespace

// The top-level window of a TForm; tells the form when it is closed.
class TFormWindow {
public:
    static void Register() {
        static const bool registered = [] {
            WNDCLASSEXW windowClass{};
            windowClass.cbSize = sizeof windowClass;
            windowClass.lpfnWndProc = Proc;
            windowClass.hInstance = GetModuleHandleW(nullptr);
            windowClass.hIcon = LoadIconW(windowClass.hInstance, L"MAINICON");
            windowClass.hIconSm = static_cast<HICON>(LoadImageW(windowClass.hInstance, L"MAINICON", IMAGE_ICON,
                                                                GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
            windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
            windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
            windowClass.lpszClassName = FormClass;
            if (!RegisterClassExW(&windowClass)) throw EOSError("RegisterClassEx", static_cast<int>(GetLastError()));
            return true;
        }();
        (void)registered;
    }
    static HWND Create(TForm* form) {
        Register();
        const HWND window = CreateWindowExW(FormExStyle, FormClass, L"", FormStyle, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, applicationWindow,
                                            nullptr, GetModuleHandleW(nullptr), form);
        if (!window) throw EOSError("CreateWindowEx", static_cast<int>(GetLastError()));
        return window;
    }

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
            SetPropW(window, L"TForm", create->lpCreateParams);
        }
        auto* form = static_cast<TForm*>(GetPropW(window, L"TForm"));
        LRESULT result = 0;
        switch (message) {
        case WM_CLOSE:
            // The close box is refused while a handler works; Close() is not.
            if (form && (form->closing || !Application->Busy())) form->Closed();
            return 0;
        case WM_SETCURSOR:
            // Controls ask their parent first, so this covers the whole form.
            if (busyCursors > 0) {
                SetCursor(LoadCursorW(nullptr, IDC_WAIT));
                return TRUE;
            }
            break;
        case WM_COMMAND:
        case WM_CTLCOLORSTATIC:
            if (RouteToControl(message, wParam, lParam, result)) return result;
            break;
        case WM_ACTIVATE:
            if (TNativeControl* native = NativeOf(window)) {
                if (LOWORD(wParam) == WA_INACTIVE) {
                    native->lastFocus = GetFocus();
                } else if (native->lastFocus && IsChild(window, native->lastFocus)) {
                    SetFocus(native->lastFocus);
                    return 0;
                }
            }
            break;
        case WM_NCDESTROY:
            RemovePropW(window, L"TForm");
            break;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }
};

TWinControl::TWinControl(TWinControl* parent, std::unique_ptr<TNativeControl> w)
    : native(std::move(w)), form(parent->form), parent(parent) {
    parent->children.push_back(this);
}

TWinControl::TWinControl(TForm* owner, std::unique_ptr<TNativeControl> w) : native(std::move(w)), form(owner) {}

TWinControl::~TWinControl() = default;

void TWinControl::SetBounds(int left, int top, int width, int height) {
    MoveWindow(WindowOf(*this), left, top, width, height, TRUE);
}

bool TWinControl::Enabled() const { return IsWindowEnabled(WindowOf(*this)); }

void TWinControl::SetEnabled(bool enabled) { EnableWindow(WindowOf(*this), enabled); }

namespace {

// The system's annotation of a window's accessible object, which its
// screen readers read in place of what the standard control says.
void Annotate(HWND window, const MSAAPROPID& property, const String& text) {
    IAccPropServices* services = nullptr;
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                reinterpret_cast<void**>(&services))))
        return;
    services->SetHwndPropStr(window, OBJID_CLIENT, CHILDID_SELF, property, Wide(text).c_str());
    services->Release();
}

}  // namespace

// Without the annotation service screen readers fall back on what the
// standard control tells them; nothing else depends on it.
void TWinControl::SetAccessibleName(const String& name) { Annotate(WindowOf(*this), PROPID_ACC_NAME, name); }

void TWinControl::SetAccessibleDescription(const String& description) {
    Annotate(WindowOf(*this), PROPID_ACC_DESCRIPTION, description);
}

void TWinControl::SetFocus() {
    const HWND window = WindowOf(*this);
    if (!IsWindowEnabled(window) || !IsWindowVisible(window))
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    ::SetFocus(window);
}

TGroupBox::TGroupBox(TWinControl* parent)
    : TWinControl(parent, MakeNative(CreateChild(*parent, L"BUTTON", BS_GROUPBOX, WS_EX_CONTROLPARENT))) {
    SetWindowSubclass(WindowOf(*this), FrameProc, 0, 0);
}

String TGroupBox::Caption() const { return TextOf(WindowOf(*this)); }

void TGroupBox::SetCaption(const String& caption) { SetTextOf(WindowOf(*this), caption); }

TEdit::TEdit(TWinControl* parent)
    : TWinControl(parent, MakeNative(CreateChild(*parent, L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE))) {
    Native().onCommand = [this](WORD code) {
        if (code == EN_CHANGE) TextChanged();
    };
}

String TEdit::Text() const { return TextOf(WindowOf(*this)); }

void TEdit::SetText(const String& text) { SetTextOf(WindowOf(*this), text); }

TButton::TButton(TWinControl* parent)
    : TWinControl(parent, MakeNative(CreateChild(*parent, L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON))) {
    Native().onCommand = [this](WORD code) {
        if (code == BN_CLICKED) Raise(this, OnClick);
    };
}

void TButton::SetCaption(const String& caption) { SetTextOf(WindowOf(*this), caption); }

TCheckBox::TCheckBox(TWinControl* parent)
    : TWinControl(parent, MakeNative(CreateChild(*parent, L"BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX))) {}

void TCheckBox::SetCaption(const String& caption) { SetTextOf(WindowOf(*this), caption); }

bool TCheckBox::Checked() const { return SendMessageW(WindowOf(*this), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void TCheckBox::SetChecked(bool checked) {
    SendMessageW(WindowOf(*this), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// Lines end in CR LF, the last one too; lines are counted and read in the
// text, so that a line the memo wraps counts once.
TMemo::TMemo(TWinControl* parent)
    : TWinControl(parent, MakeNative(CreateChild(*parent, L"EDIT", WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
                                                 WS_EX_CLIENTEDGE | WS_EX_LEFT | WS_EX_LTRREADING))) {
    Native().windowColour = true;
}

void TMemo::Clear() { SetTextOf(WindowOf(*this), ""); }

void TMemo::Add(const String& line) {
    const HWND window = WindowOf(*this);
    const int end = GetWindowTextLengthW(window);
    SendMessageW(window, EM_SETSEL, static_cast<WPARAM>(end), end);
    SendMessageW(window, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(Wide(line + "\r\n").c_str()));
    SendMessageW(window, EM_SCROLLCARET, 0, 0);
    UpdateWindow(window);
}

namespace {

std::vector<String> LinesOf(const String& text) {
    std::vector<String> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        if (end == String::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

}  // namespace

int TMemo::LineCount() const { return static_cast<int>(LinesOf(TextOf(WindowOf(*this))).size()); }

String TMemo::Line(int index) const {
    const std::vector<String> lines = LinesOf(TextOf(WindowOf(*this)));
    if (index < 0 || index >= static_cast<int>(lines.size()))
        throw Exception("Line index out of bounds (" + IntToStr(index) + ")");
    return lines[static_cast<size_t>(index)];
}

TForm::TForm() : TWinControl(this, MakeNative(TFormWindow::Create(this))) {}

TForm::~TForm() { DestroyWindow(WindowOf(*this)); }

void TForm::SetCaption(const String& caption) { SetTextOf(WindowOf(*this), caption); }

void TForm::SetPosition(int left, int top) {
    SetWindowPos(WindowOf(*this), nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::SetClientSize(int width, int height) {
    RECT frame{0, 0, width, height};
    AdjustWindowRectEx(&frame, FormStyle, FALSE, FormExStyle);
    SetWindowPos(WindowOf(*this), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Tab order is the order of sibling windows.
void TForm::Show() {
    std::vector<const TWinControl*> controls;
    CollectTabChain(controls);
    std::map<HWND, HWND> lastInParent;
    for (const TWinControl* control : controls) {
        const HWND window = WindowOf(*control);
        const auto placed = lastInParent.try_emplace(GetParent(window), HWND_TOP).first;
        SetWindowPos(window, placed->second, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        placed->second = window;
    }
    if (applicationWindow && Application->MainForm() == this) ShowWindow(applicationWindow, SW_SHOWNOACTIVATE);
    ShowWindow(WindowOf(*this), SW_SHOW);
    UpdateWindow(WindowOf(*this));
}

void TForm::Close() {
    closing = true;
    SendMessageW(WindowOf(*this), WM_CLOSE, 0, 0);
    closing = false;
}

void TForm::Closed() {
    Raise(this, OnClose);
    ShowWindow(WindowOf(*this), SW_HIDE);
    if (Application->MainForm() != this) return;
    ShowWindow(applicationWindow, SW_HIDE);
    Application->MainFormClosed();
}

TBusyCursor::TBusyCursor() {
    ++busyCursors;
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
}

// The window under the pointer sets its own cursor again at once, rather
// than at the next move of the mouse.
TBusyCursor::~TBusyCursor() {
    if (--busyCursors > 0) return;
    POINT at;
    if (!GetCursorPos(&at)) return;
    const HWND under = WindowFromPoint(at);
    if (!under || GetWindowThreadProcessId(under, nullptr) != GetCurrentThreadId()) return;
    const LRESULT hit = SendMessageW(under, WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y));
    SendMessageW(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under), MAKELPARAM(hit, WM_MOUSEMOVE));
}

TApplication::TApplication(int&, char**) : native(std::make_unique<TNativeApplication>()) {
    Application = this;
    native->com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    applicationWindow = CreateApplicationWindow(Title());
}

TApplication::~TApplication() {
    DestroyForms();
    DestroyWindow(applicationWindow);
    applicationWindow = nullptr;
    Application = nullptr;
    if (SUCCEEDED(native->com)) CoUninitialize();
}

void TApplication::Initialize() { TFormWindow::Register(); }

void TApplication::Adopt(TForm* form) {
    forms.push_back(form);
    Raise(form, form->OnCreate);
}

namespace {

bool IsInput(UINT message) {
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK);
}

// Tab and arrow keys move between the controls of the form they are in.
// Input that reached a form while a handler worked is dropped: delivered
// afterwards, a click would replay what the user saw happening.
void Deliver(MSG& message) {
    const HWND form = GetAncestor(message.hwnd, GA_ROOT);
    const bool ours = form && NativeOf(form);
    if (ours && IsInput(message.message) && Application->Busy()) return;
    if (ours && IsDialogMessageW(form, &message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

}  // namespace

void TApplication::Run() {
    if (!MainForm() || terminated) return;
    MainForm()->Show();
    MSG message;
    while (!terminated && GetMessageW(&message, nullptr, 0, 0) > 0) Deliver(message);
}

// The quit request of a closed main form is for Run, which sees Terminated.
void TApplication::ProcessMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        if (message.message != WM_QUIT) Deliver(message);
}

void TApplication::MainFormClosed() {
    terminated = true;
    PostQuitMessage(0);
}

bool TApplication::Busy() const { return running > 0; }

void TApplication::ShowError(const String& message) const {
    MessageBoxW(GetActiveWindow(), Wide(message).c_str(), Wide(Title()).c_str(), MB_OK | MB_ICONERROR);
}

String TApplication::Title() const {
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring name(path, n);
    name = name.substr(name.find_last_of(L"\\/") + 1);
    name = name.substr(0, name.rfind(L'.'));
    if (name.empty()) return {};
    const String first = Narrow(name.substr(0, 1));
    return first + AnsiLowerCase(Narrow(name.substr(1)));
}
