// The window as created: layout, start state, first check, tab order,
// readable captions, closing.
#include "FormFixture.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>

#include <set>

namespace {

// Holds the form to one table of expected controls. Each row names a control, its parent, its
// place within that parent and its caption, and the layout, readability and accessibility tests
// walk the same rows, while the other tests drive the start-up check in virtual time and the
// closing. The control and parent are functions rather than pointers, so the table can be built
// once and still find the controls of whichever form Form1 points to when a test reads a row.
struct Placement {
    const char* name;
    TWinControl* (*control)();
    TWinControl* (*parent)();
    int left, top, width, height;
    const char* caption;           // nullptr for edits and the memo
};

// The cast gives every lambda the same return type, which a conversion to Placement's function
// pointers needs, as the members of the form have different control types. The lambdas capture
// nothing and read Form1 at each call.
#define CONTROL(name) [] { return static_cast<TWinControl*>(Form1->name); }
#define FORM [] { return static_cast<TWinControl*>(Form1); }

// Check boxes and push buttons are both QAbstractButton, so one cast serves them. Any other widget
// gives a null string.
QString Caption(QWidget* w) {
    if (auto* box = qobject_cast<QGroupBox*>(w)) return box->title();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
    return {};
}

// Positions count from the parent's corner, not the form's: Edit1 at 8, 16 inside GroupBox1 at 8,
// 8 stands at 16, 24 on the form. Captions are compared exactly, including the two blanks in that
// of CheckBox2.
const std::vector<Placement>& Layout() {
    static const std::vector<Placement> layout = {
        {"GroupBox1", CONTROL(GroupBox1), FORM, 8, 8, 353, 49, "Исходная папка с документами Word"},
        {"Edit1", CONTROL(Edit1), CONTROL(GroupBox1), 8, 16, 257, 21, nullptr},
        {"Button1", CONTROL(Button1), CONTROL(GroupBox1), 270, 16, 75, 25, "Обзор"},
        {"GroupBox2", CONTROL(GroupBox2), FORM, 8, 64, 353, 49, "Имя результирующего файла"},
        {"Button2", CONTROL(Button2), CONTROL(GroupBox2), 270, 16, 75, 25, "Обзор"},
        {"Edit2", CONTROL(Edit2), CONTROL(GroupBox2), 8, 16, 257, 21, nullptr},
        {"GroupBox3", CONTROL(GroupBox3), FORM, 8, 120, 265, 89, "Параметры"},
        {"CheckBox2", CONTROL(CheckBox2), CONTROL(GroupBox3), 8, 16, 249, 17,
         "По окончании слияния завершить  работу"},
        {"CheckBox1", CONTROL(CheckBox1), CONTROL(GroupBox3), 8, 64, 249, 17, "Запоминать параметры"},
        {"CheckBox3", CONTROL(CheckBox3), CONTROL(GroupBox3), 8, 32, 249, 17,
         "Показывать процесс работы"},
        {"CheckBox4", CONTROL(CheckBox4), CONTROL(GroupBox3), 8, 48, 241, 17,
         "Не закрывать Word по завершении работы"},
        {"Button4", CONTROL(Button4), FORM, 285, 184, 75, 25, "Закрыть"},
        {"Button3", CONTROL(Button3), FORM, 285, 128, 75, 49, "Слияние"},
        {"Memo1", CONTROL(Memo1), FORM, 8, 216, 353, 193, nullptr},
    };
    return layout;
}

// Width the control's text needs beyond the text itself.
int Chrome(QWidget* w) {
    // The widths come from the style in use, so the readability test follows the platform's look.
    // A group box 353 wide leaves 353 - 16 = 337 pixels for its title.
    QStyle* style = w->style();
    if (qobject_cast<QCheckBox*>(w))
        return style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w) +
               style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w);
    if (qobject_cast<QPushButton*>(w)) return 2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w);
    return 2 * 8;  // a group box title is inset from both ends of the frame
}

}  // namespace

using FormTest = FormFixture;

TEST_F(FormTest, ControlsStandWhereTheLayoutPutsThem) {
    for (const Placement& p : Layout()) {
        SCOPED_TRACE(p.name);
        QWidget* w = QtWidget(*p.control());
        // The geometry on the next line is relative to the parent, so it means something only
        // together with this check.
        EXPECT_EQ(w->parentWidget(), QtWidget(*p.parent()));
        EXPECT_EQ(w->geometry(), QRect(p.left, p.top, p.width, p.height));
        if (p.caption) {
            EXPECT_EQ(Caption(w), QString::fromUtf8(p.caption));
        }
    }
}

TEST_F(FormTest, EveryCaptionIsFullyReadable) {
    for (const Placement& p : Layout()) {
        if (!p.caption) continue;
        SCOPED_TRACE(p.name);
        QWidget* w = QtWidget(*p.control());
        const QFontMetrics metrics(w->font());
        EXPECT_LE(metrics.horizontalAdvance(Caption(w)) + Chrome(w), p.width);
        EXPECT_LE(metrics.height(), p.height);
    }
}

TEST_F(FormTest, WindowIsFixedSizeWithCloseBoxOnlyAndCaptionG) {
    QWidget* window = QtWidget(*Form1);
    EXPECT_EQ(window->windowTitle(), "g");
    // Equal minimum and maximum sizes are what keep the window from being resized.
    EXPECT_EQ(window->minimumSize(), QSize(368, 416));
    EXPECT_EQ(window->maximumSize(), QSize(368, 416));
    EXPECT_EQ(window->pos(), QPoint(192, 107));
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
}

TEST_F(FormTest, TabWalksGroupsInOrderAndControlsInTheirOwnOrder) {
    const std::vector<TWinControl*> expected = {Form1->Edit1,     Form1->Button1,   Form1->Button2,
                                                Form1->Edit2,     Form1->CheckBox2, Form1->CheckBox1,
                                                Form1->CheckBox3, Form1->CheckBox4, Form1->Button4,
                                                Form1->Button3,   Form1->Memo1};
    for (size_t i = 1; i < expected.size(); ++i) {
        // Qt's focus chain also links widgets that Tab passes over, such as group boxes, so those
        // without TabFocus are skipped. The chain ignores whether a widget is enabled, which lets
        // the test run while the fields are still closed.
        QWidget* next = QtWidget(*expected[i - 1])->nextInFocusChain();
        while (!(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
        EXPECT_EQ(next, QtWidget(*expected[i])) << "after index " << i - 1;
    }
}

TEST_F(FormTest, StartsEmptyAndDisabledThenAsksForTheFolderTwoSecondsLater) {
    EXPECT_EQ(Form1->Edit1->Text(), "");
    EXPECT_EQ(Form1->Edit2->Text(), "");
    EXPECT_TRUE(Log().empty());
    for (TWinControl* c : std::vector<TWinControl*>{Form1->Edit1, Form1->Button1, Form1->Edit2, Form1->Button2,
                                                    Form1->Button3})
        EXPECT_FALSE(c->Enabled());
    EXPECT_TRUE(Form1->Button4->Enabled());
    EXPECT_TRUE(Form1->CheckBox1->Checked());
    EXPECT_FALSE(Form1->CheckBox2->Checked());
    EXPECT_TRUE(Form1->CheckBox3->Checked());
    EXPECT_FALSE(Form1->CheckBox4->Checked());
    EXPECT_EQ(SearchAttr, 47);
    ASSERT_NE(DocList, nullptr);

    // Steps to one millisecond before the first check and then onto it, so a check that came early
    // or late would fail.
    clock->Advance(1999);
    EXPECT_TRUE(Log().empty());
    clock->Advance(1);
    EXPECT_EQ(Log(), std::vector<String>{"Не задана исходная папка."});
    EXPECT_TRUE(Form1->Edit1->Enabled());
    EXPECT_TRUE(Form1->Button1->Enabled());
    EXPECT_TRUE(HasFocus(Form1->Button1));
    EXPECT_FALSE(Form1->Edit2->Enabled());
    EXPECT_FALSE(Form1->Button3->Enabled());
    // With no folder given the check does not repeat by itself; nothing is pending until something
    // arms it again.
    EXPECT_EQ(clock->NextTickIn(), -1);
    EXPECT_TRUE(reported.empty());
}

TEST_F(FormTest, WithWordOpenAtStartTheControlsStayDisabledUntilItCloses) {
    // Must come before the clock reaches 2000, when the first check looks for Word.
    OpenWordWindow();
    clock->Advance(2000);
    EXPECT_EQ(Log(), std::vector<String>{"Закройте все окна Microsoft Word"});
    EXPECT_FALSE(Form1->Edit1->Enabled());
    EXPECT_FALSE(Form1->Button1->Enabled());
    // Still one line: waiting for Word does not add the message again each second. Once the window
    // is closed, the next second's check replaces the message instead of adding to it.
    clock->Advance(1000);
    EXPECT_EQ(Log(), std::vector<String>{"Закройте все окна Microsoft Word"});
    CloseWordWindow();
    clock->Advance(1000);
    EXPECT_EQ(Log(), std::vector<String>{"Не задана исходная папка."});
    EXPECT_TRUE(Form1->Button1->Enabled());
}

TEST_F(FormTest, CloseButtonEndsTheMessageLoopAndTearDownFreesTheJobState) {
    // A click on a disabled button does nothing, but Button4 is enabled from the start, so no time
    // has to pass first.
    static_cast<QPushButton*>(QtWidget(*Form1->Button4))->click();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_FALSE(QtWidget(*Form1)->isVisible());
    Application->DestroyForms();
    EXPECT_EQ(DocList, nullptr);
    EXPECT_EQ(SettingsReg, nullptr);
}

// What a screen reader reads through Qt's accessibility layer: a Russian
// name for every control, the fields' from their group's caption, and a
// description of each that tells the two "Обзор" buttons apart.
TEST_F(FormTest, EveryControlHasARussianAccessibleNameAndDescription) {
    std::set<QString> descriptions;
    for (const Placement& p : Layout()) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(QtWidget(*p.control()));
        ASSERT_NE(accessible, nullptr) << p.name;
        const QString name = accessible->text(QAccessible::Name);
        if (p.caption) {
            EXPECT_EQ(name, QString::fromUtf8(p.caption)) << p.name;
        }
        // Ё lies outside the range А-Я in Unicode and has to be listed beside it.
        EXPECT_TRUE(name.contains(QRegularExpression("^[А-ЯЁ]"))) << p.name << ": " << name.toStdString();
        const QString description = accessible->text(QAccessible::Description);
        EXPECT_TRUE(description.contains(QRegularExpression("^[А-ЯЁ]"))) << p.name << ": " << description.toStdString();
        descriptions.insert(description);
    }
    // A set drops duplicates, so the sizes agree only when all descriptions differ.
    EXPECT_EQ(descriptions.size(), Layout().size()) << "no two controls are described alike";
    const auto nameOf = [](TWinControl* control) {
        return QAccessible::queryAccessibleInterface(QtWidget(*control))->text(QAccessible::Name).toStdString();
    };
    EXPECT_EQ(nameOf(Form1->Edit1), "Исходная папка с документами Word");
    EXPECT_EQ(nameOf(Form1->Edit2), "Имя результирующего файла");
    EXPECT_EQ(nameOf(Form1->Memo1), "Журнал");
}
