// The browse buttons driven through the real Qt dialogs on the offscreen
// platform: the test answers each dialog once it is up.
#include "FormFixture.h"
#include "TempDir.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

// Every test starts with the start-up check already run, so a delay seen on the clock comes from
// the test's own steps. docs serves as the source folder and out takes the results.
class PickersTest : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        clock->Advance(2000);
    }
    // Runs answer on the dialog the next click opens, then clicks button.
    void ClickAnswering(TButton* button, std::function<void(QFileDialog&)> answer) {
        // Emptied first, so that a dialog that never came up leaves blanks here and not the values
        // of the one before.
        seen = {};
        // The click does not return while the modal dialog is open, so the answer has to be queued
        // beforehand; the dialog's own event loop then fires the zero timer.
        QTimer::singleShot(0, [this, answer] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            const auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            // Recorded before answer runs, because answering changes the selection and the filter.
            // The values must follow the member order of Seen.
            seen = {dialog->windowTitle(), dialog->directory().absolutePath(), dialog->selectedFiles(),
                    name ? name->text() : QString(), dialog->selectedNameFilter(), dialog->nameFilters()};
            answer(*dialog);
        });
        static_cast<QPushButton*>(QtWidget(*button))->click();
    }
    // Fields that pass the check, so that both browse buttons are enabled.
    void MakeReady(const String& result) {
        // Without a document the check would disable Button2 and the save dialog could not be
        // opened.
        docs.Write("a.doc");
        Form1->Edit1->SetText(docs.Folder());
        Form1->Edit2->SetText(result);
        clock->Advance(2000);
        ASSERT_TRUE(Form1->Button2->Enabled());
    }
    static void Choose(QFileDialog& dialog, const String& path) {
        dialog.selectFile(QString::fromStdString(path));
        // QFileDialog declares accept() protected, while in QDialog it is public. The call is
        // virtual, so the file dialog's own checks on the chosen path still run.
        static_cast<QDialog&>(dialog).accept();
    }

    struct Seen {
        QString title, folder;
        QStringList selected;
        QString typedName;
        QString filter;
        QStringList filters;
    } seen;
    TempDir docs, out;
};

}  // namespace

TEST_F(PickersTest, ChoosingAFolderSetsTheFieldAndArmsTheCheck) {
    docs.Write("a.doc");
    String folder = docs.Folder();
    // Folder() ends in a slash. Choosing the path without it shows the two stages: the field first
    // holds the bare choice, and the check two seconds later adds the slash.
    folder.pop_back();
    ClickAnswering(Form1->Button1, [&](QFileDialog& d) { Choose(d, folder); });
    EXPECT_EQ(seen.title, "Выбор исходной папки, содержащей файлы MS Word.");
    EXPECT_EQ(seen.folder, "/");
    EXPECT_EQ(Form1->Edit1->Text(), folder);
    EXPECT_EQ(SourcePath, folder);
    EXPECT_EQ(clock->NextTickIn(), 2000);
    clock->Advance(2000);
    EXPECT_EQ(Form1->Edit1->Text(), docs.Folder());
}

TEST_F(PickersTest, TheFolderChooserOpensAtTheRootWhateverTheFieldHolds) {
    Form1->Edit1->SetText(docs.Folder());
    clock->Advance(2000);
    ClickAnswering(Form1->Button1, [](QFileDialog& d) { d.reject(); });
    EXPECT_EQ(seen.folder, "/");
    // Both an empty selection and the root itself are accepted; what matters is that the field's
    // folder is not offered.
    EXPECT_TRUE(seen.selected.isEmpty() || seen.selected == QStringList{"/"}) << seen.selected.join(",").toStdString();
}

TEST_F(PickersTest, CancellingEmptiesTheSourceButLeavesTheFieldAndTheTimer) {
    Form1->Edit1->SetText(docs.Folder());
    Form1->Edit2->SetText(out.Folder() + "all.doc");
    clock->Advance(2000);
    ClickAnswering(Form1->Button1, [](QFileDialog& d) { d.reject(); });
    EXPECT_EQ(SourcePath, "");
    EXPECT_EQ(Form1->Edit1->Text(), docs.Folder());
    EXPECT_EQ(clock->NextTickIn(), -1);
    // Cancelling armed no check, so the other field has to change to bring one about. It then
    // reports a missing source although Edit1 still shows the folder.
    Form1->Edit2->SetText(out.Folder() + "other.doc");
    clock->Advance(2000);
    EXPECT_EQ(Log(), std::vector<String>{"Не задана исходная папка."});
}

TEST_F(PickersTest, TheSaveDialogGetsTheFolderAndBareNameAndReturnsTheFullPath) {
    MakeReady(out.Folder() + "result.doc");
    ClickAnswering(Form1->Button2, [&](QFileDialog& d) { Choose(d, out.Folder() + "merged.doc"); });
    // absolutePath() has no trailing slash, so one is added before comparing.
    EXPECT_EQ(seen.folder.toStdString() + "/", out.Folder());
    EXPECT_EQ(seen.typedName, "result");
    EXPECT_EQ(seen.filters, (QStringList{"Документы Word (*.doc)", "Все файлы (*)"}));
    EXPECT_EQ(seen.filter, "Документы Word (*.doc)");
    EXPECT_EQ(Form1->Edit2->Text(), out.Folder() + "merged.doc");
    EXPECT_EQ(DestFile, out.Folder() + "merged.doc");
    EXPECT_EQ(clock->NextTickIn(), 2000);
}

TEST_F(PickersTest, ConfirmingTheSamePathStillStartsTheCheckAtTheCurrentInterval) {
    const String result = out.Folder() + "all.doc";
    MakeReady(result);
    ASSERT_EQ(clock->NextTickIn(), -1);
    ClickAnswering(Form1->Button2, [&](QFileDialog& d) { Choose(d, result); });
    EXPECT_EQ(Form1->Edit2->Text(), result);
    EXPECT_EQ(clock->NextTickIn(), 1000) << "no change event: the interval the last check left";
}

TEST_F(PickersTest, TheChosenFilterIsPreselectedNextTimeAndCancelKeepsIt) {
    MakeReady(out.Folder() + "all.doc");
    ClickAnswering(Form1->Button2, [&](QFileDialog& d) {
        d.selectNameFilter("Все файлы (*)");
        Choose(d, out.Folder() + "x.txt");
    });
    // FilterIndex counts from 1, so the second filter gives 2.
    EXPECT_EQ(Form1->SaveDialog1->FilterIndex, 2);
    // Cancelling twice matters: a choice lost by the first cancel would show only when the dialog
    // opens again.
    for (int cancelled = 0; cancelled < 2; ++cancelled) {
        ClickAnswering(Form1->Button2, [](QFileDialog& d) { d.reject(); });
        EXPECT_EQ(seen.filter, "Все файлы (*)");
    }
}

// Answers the message box that the dialog's accept() raises with button.
void AcceptAnsweringBox(QFileDialog& dialog, QMessageBox::StandardButton button, QString* boxText) {
    // Queued before accept(), which does not return until the message box it raises has been
    // answered.
    QTimer::singleShot(0, [button, boxText] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        *boxText = box->text();
        // A box without the expected button is closed all the same, or accept() would wait on it
        // forever.
        box->button(button) ? box->button(button)->click() : box->reject();
    });
    static_cast<QDialog&>(dialog).accept();
}

TEST_F(PickersTest, ReplacingAFileNeedsConfirmationAndTheFolderMustExist) {
    out.Write("old.doc");
    MakeReady(out.Folder() + "all.doc");
    struct Case {
        String path;
        QMessageBox::StandardButton answer;
        bool confirmed;
    } cases[] = {
        {out.Folder() + "old.doc", QMessageBox::No, false},
        {out.Folder() + "old.doc", QMessageBox::Yes, true},
        {out.Folder() + "missing/new.doc", QMessageBox::Ok, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The confirmed row changes DestFile, so each row starts again from the same value.
        DestFile = out.Folder() + "all.doc";
        QString boxText;
        ClickAnswering(Form1->Button2, [&](QFileDialog& d) {
            d.selectFile(QString::fromStdString(c.path));
            AcceptAnsweringBox(d, c.answer, &boxText);
            // After "No" or a missing folder the file dialog stays open, and the click would not
            // return until it is closed.
            if (d.isVisible()) d.reject();
        });
        EXPECT_FALSE(boxText.isEmpty()) << "a message box should have asked or warned";
        EXPECT_EQ(DestFile, c.confirmed ? c.path : out.Folder() + "all.doc");
    }
}

TEST_F(PickersTest, ATickDueWhileADialogIsOpenRunsTheCheck) {
    MakeReady(out.Folder() + "all.doc");
    Form1->Edit2->SetText("");
    ClickAnswering(Form1->Button2, [&](QFileDialog& d) {
        // Emptying Edit2 armed a two-second delay, which runs out here inside the dialog's event
        // loop. The logged line shows that an open dialog does not hold the check back.
        clock->Advance(2000);
        d.reject();
    });
    EXPECT_EQ(Log(), std::vector<String>{"Не задан результирующий файл."});
}
