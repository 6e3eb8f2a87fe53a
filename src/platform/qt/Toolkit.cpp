/*
 * Puts the toolkit's forms and controls on top of Qt widgets and runs the program's event loop. A
 * control makes its widget, hangs it under its parent's and marks it with a pointer back, by which
 * a drop finds its control again. Events pass two application-wide filters before they reach a
 * widget: the first holds back input to the forms while the program is busy, the second routes
 * dropped files. The application object must exist before the first form, and closing the main
 * form ends the loop.
 */
#include "Toolkit.h"

#include "EndSignals.h"
#include "QtServing.h"
#include "QtToolkit.h"
#include "QtText.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QIcon>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleFactory>
#include <QTextBlock>
#include <QTranslator>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <iterator>

// Set once the native application is built and cleared after the forms are destroyed. Events can
// arrive outside that span, which is why the input gate tests it for null.
TApplication* Application = nullptr;

namespace {

// The look of the window's text: the classic 8-point dialog face where it is
// installed, else faces of the same metrics, so every caption fits its
// control as laid out.
QFont DialogFont() {
    QFont font;
    font.setFamilies({"MS Sans Serif", "Liberation Sans", "Arimo", "Nimbus Sans", "DejaVu Sans"});
    // 8 points at 96 dots per inch are 8 * 96 / 72 = 10.67, so 11 pixels. A size in pixels stays
    // the same whatever resolution the screen reports, as the fixed layout needs.
    font.setPixelSize(11);
    return font;
}

}  // namespace

// The top-level Qt window of a TForm; tells the form when it is closed.
class TFormWindow final : public QWidget {
public:
    explicit TFormWindow(TForm* owner)
        : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
          form(owner) {
        // Qt offers a drag to the nearest widget upwards that accepts drops. With the window
        // accepting, drags over controls that don't still arrive and can be routed.
        setAcceptDrops(true);
    }
    TForm* Owner() const { return form; }

protected:
    void closeEvent(QCloseEvent* event) override {
        // Accepting hides the window without deleting it; the widget lives until the form's
        // destructor.
        event->accept();
        form->Closed();
    }

private:
    TForm* form;
};

// Keeps input from the forms while the program is busy. A click queued
// while a handler works would otherwise be delivered once it lets events
// through, and replay as a second run of what the user saw happening.
class TInputGate final : public QObject {
protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        // An idle program filters nothing; the checks below run only while a handler or served
        // work is under way.
        if (!Application || !Application->Busy()) return false;
        if (event->type() == QEvent::Close) {
            // The window system's request; the program's own Close passes.
            const TForm* form = FormOfWindow(receiver);
            // TForm::Close sets closing for the length of its call, which tells the program's own
            // close from the user's.
            if (!form || form->closing) return false;
            event->ignore();
            return true;
        }
        // Input reaches the QWindow first and then a widget, so both kinds of receiver are tested.
        // Message boxes and file dialogs are windows of their own, not a TFormWindow, and stay
        // usable while the program is busy.
        return IsInput(event->type()) && (FormOfWindow(receiver) || InForm(receiver));
    }

private:
    // Painting, timers and the like are not input and go on during busy work. Drags count as
    // input, so a file dropped meanwhile never gets to the drop router.
    static bool IsInput(QEvent::Type type) {
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::NonClientAreaMouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::InputMethod:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::DragLeave:
        case QEvent::Drop:
        case QEvent::Gesture:
        case QEvent::NativeGesture:
            return true;
        default:
            return false;
        }
    }
    static const TForm* FormOfWindow(QObject* receiver) {
        const auto* window = qobject_cast<QWindow*>(receiver);
        if (!window) return nullptr;
        // Qt gives no public way from a QWindow to its widget, so the top-level widgets are
        // searched. One without a window yet has a null handle and can't match.
        for (const QWidget* widget : QApplication::topLevelWidgets())
            if (widget->windowHandle() == window)
                if (const auto* form = dynamic_cast<const TFormWindow*>(widget)) return form->Owner();
        return nullptr;
    }
    static bool InForm(QObject* receiver) {
        const auto* widget = qobject_cast<QWidget*>(receiver);
        return widget && dynamic_cast<const TFormWindow*>(widget->window());
    }
};

namespace {

// The widget's property that points back at its control.
constexpr char ControlProperty[] = "quirebind.control";

void Attach(TWinControl* control) {
    // The pointer must be stored as a TWinControl*, since ControlOf casts it back from void* to
    // just that type; a derived pointer could differ in address.
    QtWidget(*control)->setProperty(ControlProperty, QVariant::fromValue(static_cast<void*>(control)));
}

// The control whose widget is widget or holds it, such as a scroll area's
// viewport.
TWinControl* ControlOf(const QWidget* widget) {
    // A widget without the property yields null and the search climbs to its parent. A memo's
    // viewport carries no mark, for example, but the text edit around it does.
    for (; widget; widget = widget->parentWidget())
        if (void* control = widget->property(ControlProperty).value<void*>()) return static_cast<TWinControl*>(control);
    return nullptr;
}

}  // namespace

// Hands files and folders dragged from the desktop to the controls that
// take them, in place of the widgets' own handling, which would type a
// line edit full of URLs. Drags of text are left to the widgets.
class TDropRouter final : public QObject {
protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
        const auto* widget = qobject_cast<QWidget*>(receiver);
        auto* drop = static_cast<QDropEvent*>(event);
        if (!widget || !drop->mimeData() || !drop->mimeData()->hasUrls()) return false;
        // The receiver may be the whole window, so the innermost child under the pointer is looked
        // up; over bare background there is none and the receiver itself counts.
        const QWidget* under = widget->childAt(drop->position().toPoint());
        TWinControl* control = ControlOf(under ? under : widget);
        if (!control) return false;
        const QList<QUrl> urls = drop->mimeData()->urls();
        // Exactly one local file or folder makes a path. Two files, or a link to a web page, leave
        // it empty and are refused below.
        const String path = urls.size() == 1 && urls.front().isLocalFile() ? FromQ(urls.front().toLocalFile()) : String();
        TWinControl* target = path.empty() ? nullptr : control->DropTarget(path);
        if (!target) {
            drop->ignore();
            // A refused drag is consumed as well; passed on, it would reach the widget's own
            // handling.
            return true;
        }
        // Always a copy: after a move the source of the drag might delete its file.
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // Entering and moving only answer whether a drop would be taken; the handler runs on the
        // drop itself. It is raised for the control DropTarget named, which need not be the one
        // under the pointer.
        if (type == QEvent::Drop && target->OnDragDrop)
            Application->Dispatch([&] { target->OnDragDrop(target, path); });
        return true;
    }
};

struct TNativeApplication {
    // The gate, installed last, sees events first.
    TNativeApplication(int& argc, char** argv) : qt(argc, argv) {
        qt.installEventFilter(&drops);
        qt.installEventFilter(&gate);
    }
    // Stays the first member: the others need a running QApplication when they are built, and, as
    // members are destroyed in reverse, they are gone before it.
    QApplication qt;
    QTranslator translator;
    TDropRouter drops;
    TInputGate gate;
    TEndSignals endSignals;
};

namespace {

std::unique_ptr<TNativeControl> MakeNative(QWidget* widget) { return std::make_unique<TNativeControl>(widget); }

}  // namespace

// The parent's widget takes ownership of the new one, and the form is inherited from the parent,
// so a control nested in a group box still knows its form.
TWinControl::TWinControl(TWinControl* parent, std::unique_ptr<TNativeControl> w)
    : native(std::move(w)), form(parent->form), parent(parent) {
    QtWidget(*this)->setParent(QtWidget(*parent));
    parent->children.push_back(this);
    Attach(this);
}

// For the form itself, which has no parent. The owner is still under construction here, so its
// pointer is stored and not used.
TWinControl::TWinControl(TForm* owner, std::unique_ptr<TNativeControl> w) : native(std::move(w)), form(owner) {
    Attach(this);
}

// Frees the TNativeControl but not the widget, which belongs to its parent widget or to the form.
TWinControl::~TWinControl() = default;

void TWinControl::SetBounds(int left, int top, int width, int height) {
    QtWidget(*this)->setGeometry(left, top, width, height);
}

bool TWinControl::Enabled() const { return QtWidget(*this)->isEnabled(); }

void TWinControl::SetEnabled(bool enabled) { QtWidget(*this)->setEnabled(enabled); }

void TWinControl::SetAccessibleName(const String& name) { QtWidget(*this)->setAccessibleName(ToQ(name)); }

void TWinControl::SetAccessibleDescription(const String& description) {
    QtWidget(*this)->setAccessibleDescription(ToQ(description));
}

void TWinControl::SetFocus() {
    // A control isn't visible until its form is shown, so calling this before Show throws too.
    if (!QtWidget(*this)->isEnabled() || !QtWidget(*this)->isVisible())
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    QtWidget(*this)->setFocus(Qt::OtherFocusReason);
}

// Classic group frame: the caption sits on the frame's top line, so controls
// placed 16 pixels down stand inside the frame as laid out.
TGroupBox::TGroupBox(TWinControl* parent) : TWinControl(parent, MakeNative(new QGroupBox)) {
    QtWidget(*this)->setStyleSheet(
        "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 6px; }"
        "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 6px; padding: 0 2px; }");
}

String TGroupBox::Caption() const { return FromQ(static_cast<QGroupBox*>(QtWidget(*this))->title()); }

void TGroupBox::SetCaption(const String& caption) {
    static_cast<QGroupBox*>(QtWidget(*this))->setTitle(ToQ(caption));
}

TEdit::TEdit(TWinControl* parent) : TWinControl(parent, MakeNative(new QLineEdit)) {
    // textChanged also fires when SetText alters the text, not just on typing; setting the same
    // text again is silent.
    QObject::connect(static_cast<QLineEdit*>(QtWidget(*this)), &QLineEdit::textChanged, [this] { TextChanged(); });
}

String TEdit::Text() const { return FromQ(static_cast<QLineEdit*>(QtWidget(*this))->text()); }

void TEdit::SetText(const String& text) { static_cast<QLineEdit*>(QtWidget(*this))->setText(ToQ(text)); }

TButton::TButton(TWinControl* parent) : TWinControl(parent, MakeNative(new QPushButton)) {
    auto* button = static_cast<QPushButton*>(QtWidget(*this));
    button->setAutoDefault(false);
    // OnClick is read at the time of the click, so it may be assigned after the button is made.
    QObject::connect(button, &QPushButton::clicked, [this] { Raise(this, OnClick); });
}

void TButton::SetCaption(const String& caption) {
    static_cast<QPushButton*>(QtWidget(*this))->setText(ToQ(caption));
}

TCheckBox::TCheckBox(TWinControl* parent) : TWinControl(parent, MakeNative(new QCheckBox)) {}

void TCheckBox::SetCaption(const String& caption) {
    static_cast<QCheckBox*>(QtWidget(*this))->setText(ToQ(caption));
}

bool TCheckBox::Checked() const { return static_cast<QCheckBox*>(QtWidget(*this))->isChecked(); }

void TCheckBox::SetChecked(bool checked) { static_cast<QCheckBox*>(QtWidget(*this))->setChecked(checked); }

TMemo::TMemo(TWinControl* parent) : TWinControl(parent, MakeNative(new QPlainTextEdit)) {
    auto* edit = static_cast<QPlainTextEdit*>(QtWidget(*this));
    edit->setReadOnly(true);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit->setLayoutDirection(Qt::LeftToRight);
}

void TMemo::Clear() { static_cast<QPlainTextEdit*>(QtWidget(*this))->clear(); }

void TMemo::Add(const String& line) {
    auto* edit = static_cast<QPlainTextEdit*>(QtWidget(*this));
    edit->appendPlainText(ToQ(line));
    // Paints the new line at once: a handler busy with long work doesn't return to the event loop,
    // which would otherwise do the painting.
    edit->viewport()->repaint();
}

int TMemo::LineCount() const {
    const auto* document = static_cast<QPlainTextEdit*>(QtWidget(*this))->document();
    // Qt's empty document still holds one block, which must not count as a line.
    return document->isEmpty() ? 0 : document->blockCount();
}

String TMemo::Line(int index) const {
    // Valid indexes run from 0 to LineCount() - 1; in an empty memo even 0 throws.
    if (index < 0 || index >= LineCount()) throw Exception("Line index out of bounds (" + IntToStr(index) + ")");
    return FromQ(static_cast<QPlainTextEdit*>(QtWidget(*this))->document()->findBlockByNumber(index).text());
}

// The window only keeps the form's pointer, since the form isn't built yet at this point.
TForm::TForm() : TWinControl(this, MakeNative(new TFormWindow(this))) {}

TForm::~TForm() {
    // The window has no parent widget to free it. Deleting it takes the widgets of the form's
    // controls along, so those must not be deleted separately.
    delete QtWidget(*this);
}

void TForm::SetCaption(const String& caption) { QtWidget(*this)->setWindowTitle(ToQ(caption)); }

void TForm::SetPosition(int left, int top) { QtWidget(*this)->move(left, top); }

void TForm::SetClientSize(int width, int height) { QtWidget(*this)->setFixedSize(width, height); }

void TForm::Show() {
    std::vector<const TWinControl*> controls;
    CollectTabChain(controls);
    std::vector<QWidget*> chain;
    // Only widgets that take focus by Tab join the chain; a plain group box is left out.
    for (const TWinControl* control : controls)
        if (QtWidget(*control)->focusPolicy() & Qt::TabFocus) chain.push_back(QtWidget(*control));
    // Links neighbours from front to back: for A, B, C first A to B, then B to C. Each call places
    // its second widget after its first, so the order of calls matters.
    for (size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
    QtWidget(*this)->show();
}

void TForm::Close() {
    // The close event is handled inside close(), so the flag covers it and lets it through the
    // input gate even while the program is busy.
    closing = true;
    QtWidget(*this)->close();
    closing = false;
}

void TForm::Closed() {
    // OnClose runs before the loop is told to quit. Closing another form than the main one leaves
    // the program running.
    Raise(this, OnClose);
    if (Application->MainForm() == this) Application->MainFormClosed();
}

// Qt keeps override cursors on a stack, so these objects may nest: the wait cursor stays until the
// outermost is gone.
TBusyCursor::TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

TBusyCursor::~TBusyCursor() { QApplication::restoreOverrideCursor(); }

// Qt holds on to argc and argv by reference, so both must outlive this object.
TApplication::TApplication(int& argc, char** argv) : native(std::make_unique<TNativeApplication>(argc, argv)) {
    Application = this;
    // The main form decides when the program ends, not the number of windows still open.
    QApplication::setQuitOnLastWindowClosed(false);
}

TApplication::~TApplication() {
    // Must happen while native is alive, because widgets can't outlive the QApplication it holds.
    DestroyForms();
    Application = nullptr;
}

void TApplication::Initialize() {
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    // Application-wide, since style-sheet styled controls do not take their
    // parent's font.
    QApplication::setFont(DialogFont());
    QApplication::setWindowIcon(QIcon(":/MAINICON"));
    QTranslator& translator = native->translator;
    // Puts Qt's own texts, such as the buttons of message boxes, into Russian. If the translation
    // isn't found they stay as they are and the program goes on.
    if (translator.load(QLocale(QLocale::Russian), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&translator);
}

void TApplication::Adopt(TForm* form) {
    // Listed before OnCreate is raised, so the handler already finds the form among the
    // application's.
    forms.push_back(form);
    Raise(form, form->OnCreate);
}

void TApplication::Run() {
    // A main form closed before the loop starts has only set terminated: quit() does nothing
    // without a running loop, and exec() would then wait with no window to close.
    if (!MainForm() || terminated) return;
    MainForm()->Show();
    QApplication::exec();
}

// Lets painting and timers proceed in the middle of a handler; input to the forms delivered here
// is dropped by the gate while Busy() holds.
void TApplication::ProcessMessages() { QApplication::processEvents(); }

void TApplication::MainFormClosed() {
    terminated = true;
    QApplication::quit();
}

// Serving() is asked as well because served work and waits let events through without necessarily
// raising the running count.
bool TApplication::Busy() const { return running > 0 || Serving(); }

void TApplication::ShowError(const String& message) const {
    QMessageBox::critical(QApplication::activeWindow(), ToQ(Title()), ToQ(message));
}

String TApplication::Title() const {
    // The file name loses its last suffix, and all after the first letter is lowered: "SAMPLE.exe"
    // gives "Sample". The first letter stays as it is, so "sample" is unchanged.
    const QString name = QFileInfo(QApplication::applicationFilePath()).completeBaseName();
    return FromQ(name.left(1) + name.mid(1).toLower());
}
