// Files and folders dragged from the desktop onto the window, delivered as
// Qt delivers them to the real widgets: to the widget under the pointer
// that takes drops, the form or a line edit.
#include "FormFixture.h"
#include "TempDir.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>

#include <fstream>

namespace {

class DroppedPathsTest : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        clock->Advance(2000);  // the start-up check opens the fields
        std::ofstream(docs.Folder() + "a.doc") << "a";
        std::ofstream(docs.Folder() + "notes.txt") << "n";
    }
    // Drags paths over control and drops them there; whether the widget
    // took the drag and the drop.
    static bool Drop(TWinControl* control, const std::vector<String>& paths) {
        QWidget* widget = QtWidget(*control);
        QWidget* receiver = qobject_cast<QLineEdit*>(widget) ? widget : QtWidget(*Form1);
        const QPointF at = receiver->mapFromGlobal(widget->mapToGlobal(widget->rect().center()));
        QMimeData data;
        QList<QUrl> urls;
        for (const String& path : paths) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path)));
        data.setUrls(urls);
        data.setText(urls.front().toString());
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(receiver, &enter);
        QDropEvent drop(at, Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(receiver, &drop);
        EXPECT_EQ(enter.isAccepted(), drop.isAccepted());
        return drop.isAccepted();
    }

    TempDir docs;
};

}  // namespace

TEST_F(DroppedPathsTest, AFolderFillsTheSourceFieldAndAWordFileTheResultField) {
    struct Case {
        const char* what;
        TWinControl* control;
        std::vector<String> paths;
        bool taken;
        String edit1, edit2;
    };
    const String folder = docs.Path().string();
    const String doc = docs.Folder() + "a.doc";
    const Case cases[] = {
        {"a folder on the source field", Form1->Edit1, {folder}, true, folder, ""},
        {"a folder on the log", Form1->Memo1, {folder}, true, folder, ""},
        {"a folder on a button of the result group", Form1->Button2, {folder}, true, folder, ""},
        {"a folder on the result field", Form1->Edit2, {folder}, true, folder, ""},
        {"a Word file on the result field", Form1->Edit2, {doc}, true, "", doc},
        {"a Word file on the source field", Form1->Edit1, {doc}, false, "", ""},
        {"another file on the result field", Form1->Edit2, {docs.Folder() + "notes.txt"}, false, "", ""},
        {"two folders", Form1->Edit1, {folder, folder}, false, "", ""},
        {"a folder that is gone", Form1->Edit1, {folder + "/gone"}, false, "", ""},
    };
    Form1->Edit2->SetEnabled(true);  // as once the check has a source folder
    for (const Case& c : cases) {
        Form1->Edit1->SetText("");
        Form1->Edit2->SetText("");
        EXPECT_EQ(Drop(c.control, c.paths), c.taken) << c.what;
        EXPECT_EQ(Form1->Edit1->Text(), c.edit1) << c.what;
        EXPECT_EQ(Form1->Edit2->Text(), c.edit2) << c.what;
    }
}

// As typed: the field's change arms the check, which takes the folder.
TEST_F(DroppedPathsTest, ADroppedFolderIsCheckedAsATypedOne) {
    Form1->Edit2->SetText("all.doc");
    ASSERT_TRUE(Drop(Form1, {docs.Path().string()}));
    clock->Advance(2000);
    EXPECT_EQ(SourcePath, docs.Folder());
    EXPECT_EQ(Log().back(), "Все готово для проведения слияния.");
}

TEST_F(DroppedPathsTest, AFieldClosedToTypingTakesNoDrop) {
    Form1->Edit2->SetEnabled(false);
    EXPECT_FALSE(Drop(Form1->Edit2, {docs.Folder() + "a.doc"}));
    Form1->Edit1->SetEnabled(false);
    EXPECT_FALSE(Drop(Form1->Edit2, {docs.Path().string()}));
    EXPECT_EQ(Form1->Edit1->Text(), "");
    EXPECT_EQ(Form1->Edit2->Text(), "");
}
