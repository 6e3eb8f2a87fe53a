// Controls and the application object on the offscreen platform.
#include "Clock.h"
#include "QtToolkit.h"
#include "Toolkit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QWindow>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

class ToolkitTest : public ::testing::Test {
protected:
    void SetUp() override {
        edit = form.Own<TEdit>(&form);
        // The text is read inside the handler, so each entry also shows that the new text is
        // already in place when the event arrives.
        edit->OnChange = [this](TObject* sender) {
            EXPECT_EQ(sender, edit);
            changes.push_back(edit->Text());
        };
        memo = form.Own<TMemo>(&form);
    }

    TForm form;
    TEdit* edit = nullptr;
    TMemo* memo = nullptr;
    std::vector<String> changes;
};

}  // namespace

TEST_F(ToolkitTest, EditRaisesChangeForEveryRealChangeOnly) {
    edit->SetText("a");
    edit->SetText("a");
    edit->SetText("");
    edit->SetText("Путь");
    // Four assignments give three events: the second "a" equals the text already there.
    EXPECT_EQ(changes, (std::vector<String>{"a", "", "Путь"}));
}

TEST_F(ToolkitTest, TypingRaisesChangeLikeSettingDoes) {
    // The form has to be on screen first, since SetFocus raises EInvalidOperation on a window not
    // shown yet.
    form.Show();
    edit->SetFocus();
    QTest::keyClicks(QtWidget(*edit), "ab");
    QTest::keyClick(QtWidget(*edit), Qt::Key_Backspace);
    EXPECT_EQ(changes, (std::vector<String>{"a", "ab", "a"}));
}

TEST_F(ToolkitTest, MemoClearsAndAppendsWholeLines) {
    memo->Add("Memo1");
    memo->Clear();
    // An empty QPlainTextEdit document still holds one block, so a plain block count would give 1
    // here.
    EXPECT_EQ(memo->LineCount(), 0);
    memo->Add("первая");
    memo->Add("second");
    ASSERT_EQ(memo->LineCount(), 2);
    EXPECT_EQ(memo->Line(0), "первая");
    EXPECT_EQ(memo->Line(1), "second");
    // The line break stands between lines only; none follows the last one.
    EXPECT_EQ(static_cast<QPlainTextEdit*>(QtWidget(*memo))->toPlainText(), "первая\nsecond");
    EXPECT_TRUE(static_cast<QPlainTextEdit*>(QtWidget(*memo))->isReadOnly());
    EXPECT_THROW(memo->Line(2), Exception);
}

TEST_F(ToolkitTest, FocusNeedsAnEnabledControlOnScreen) {
    EXPECT_THROW(edit->SetFocus(), EInvalidOperation) << "window not shown yet";
    form.Show();
    edit->SetEnabled(false);
    EXPECT_THROW(edit->SetFocus(), EInvalidOperation);
    edit->SetEnabled(true);
    EXPECT_NO_THROW(edit->SetFocus());
    // focusWidget() names the window's focused child even when the window is not the active one,
    // so the check does not depend on activation.
    EXPECT_EQ(QtWidget(form)->focusWidget(), QtWidget(*edit));
}

TEST(ApplicationTest, AnErrorEscapingAHandlerIsReportedAndTheProgramGoesOn) {
    std::vector<String> reported;
    Application->OnException = [&](const String& message) { reported.push_back(message); };
    TForm form;
    TButton* button = form.Own<TButton>(&form);
    int clicks = 0;
    // The first click throws an error with a message, the second an int, which carries none and is
    // reported with the fixed text.
    button->OnClick = [&](TObject*) {
        if (++clicks == 1) throw EOSError("open /x", ENOENT);
        throw 42;
    };
    auto* widget = static_cast<QPushButton*>(QtWidget(*button));
    widget->click();
    widget->click();
    // The handler holds a reference to a local and Application outlives the test, so it is removed
    // before that local goes.
    Application->OnException = nullptr;
    EXPECT_EQ(reported, (std::vector<String>{"open /x: No such file or directory", "Unknown error"}));
}

TEST(ApplicationTest, TheDefaultReportIsAMessageBoxWithTheProgramTitle) {
    TForm form;
    TButton* button = form.Own<TButton>(&form);
    button->OnClick = [](TObject*) { throw Exception("Unable to create directory"); };
    QString title, text;
    // Scheduled before the click because the message box is modal: click() returns only once the
    // box is closed. The zero timer fires inside the box's own event loop, reads it and accepts
    // it.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        title = box->windowTitle();
        text = box->text();
        box->accept();
    });
    static_cast<QPushButton*>(QtWidget(*button))->click();
    EXPECT_EQ(text, "Unable to create directory");
    EXPECT_EQ(title.toStdString(), Application->Title());
    EXPECT_EQ(Application->Title(), "platform_tests");
}

TEST(ApplicationTest, ClosingTheMainFormRaisesOnCloseAndEndsTheLoop) {
    TForm* form = nullptr;
    Application->CreateForm(form);
    int closes = 0, destroys = 0;
    form->OnClose = [&](TObject*) { ++closes; };
    form->OnDestroy = [&](TObject*) { ++destroys; };
    form->Show();
    EXPECT_FALSE(Application->Terminated());
    form->Close();
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(Application->Terminated());
    // Closing only hides the form. The object stays usable through this pointer until
    // DestroyForms, which is where OnDestroy comes.
    EXPECT_FALSE(QtWidget(*form)->isVisible());
    Application->DestroyForms();
    EXPECT_EQ(destroys, 1);
    EXPECT_EQ(Application->MainForm(), nullptr);
    // DestroyForms also clears the terminated state that closing the form set, so later tests find
    // Application ready for use.
    EXPECT_FALSE(Application->Terminated());
}

// A handler waiting on the real clock: the window paints meanwhile, while
// input and the window system's close request reaching the form are dropped
// and the timer's ticks wait; the ticks that fell due come as one once the
// handler has returned.
TEST(ApplicationTest, AWaitingHandlerPaintsButTakesNoInputAndRunsNoTick) {
    TForm form;
    TButton* run = form.Own<TButton>(&form);
    TButton* other = form.Own<TButton>(&form);
    other->SetBounds(0, 40, 75, 25);
    TTimer* timer = form.Own<TTimer>(&form);
    int ticks = 0, otherClicks = 0, closes = 0, paints = 0;
    timer->OnTimer = [&](TObject*) {
        // Turning the timer off in its first tick keeps the 5 ms interval from adding further
        // ticks while events are processed below.
        ++ticks;
        timer->SetEnabled(false);
    };
    other->OnClick = [&](TObject*) { ++otherClicks; };
    form.OnClose = [&](TObject*) { ++closes; };
    form.Show();
    QCoreApplication::processEvents();
    struct Painted : QObject {
        int* count;
        explicit Painted(int* count) : count(count) {}
        // Only counts: returning false lets every event go on to the button as usual.
        bool eventFilter(QObject*, QEvent* event) override {
            *count += event->type() == QEvent::Paint;
            return false;
        }
    } painted(&paints);
    QtWidget(*other)->installEventFilter(&painted);
    // Starting at -1 makes both checks fail if the click handler does not run at all.
    int ticksInWait = -1, paintsInWait = -1;
    run->OnClick = [&](TObject*) {
        // The point lies inside the 75 by 25 button. Press and release are posted, not sent, so
        // they are still queued when the wait begins.
        const QPointF at(5, 5);
        const QPointF global = QtWidget(*other)->mapToGlobal(at);
        QCoreApplication::postEvent(QtWidget(*other), new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                                     Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(QtWidget(*other), new QMouseEvent(QEvent::MouseButtonRelease, at, global,
                                                                     Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        // Sent to the native window handle, where a close request from the window system arrives,
        // and not through the form's own Close.
        QCoreApplication::postEvent(QtWidget(form)->windowHandle(), new QCloseEvent);
        QtWidget(*other)->update();
        timer->SetInterval(5);
        timer->SetEnabled(true);
        // update() has only scheduled a repaint, so zeroing here loses nothing and leaves just the
        // paints made during Sleep to be counted.
        paints = 0;
        Sleep(60);
        // Taken before the handler returns, as the ticks held back may run soon after. About
        // twelve 5 ms intervals fall due in the 60 ms.
        ticksInWait = ticks;
        paintsInWait = paints;
    };
    static_cast<QPushButton*>(QtWidget(*run))->click();
    EXPECT_EQ(ticksInWait, 0);
    EXPECT_GT(paintsInWait, 0);
    Application->ProcessMessages();
    EXPECT_EQ(ticks, 1) << "the ticks that fell due come at the next turn of events";
    EXPECT_EQ(otherClicks, 0);
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(QtWidget(form)->isVisible());
}
