/*
 * Runs the modal file and folder choosers on Qt's dialogs and turns their answers back into the
 * toolkit's strings. A save goes from the fields the caller filled in, through a dialog that can
 * refuse a missing folder, and back into the same fields. They change only when the user accepts,
 * so a cancelled dialog leaves the previous choice in place.
 */
#include "Dialogs.h"

#include "QtToolkit.h"
#include "QtText.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace {

// "A|*.a|B|*.*" as Qt name filters; "*.*" means every file here, dotted or not.
QStringList NameFilters(const String& filter) {
    // "Text|*.txt;*.log|All|*.*" becomes "Text (*.txt *.log)" and "All (*)". A last part without a
    // partner is dropped, so an empty filter gives an empty list.
    const QStringList parts = ToQ(filter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = parts[i + 1];
        pattern.replace(QStringLiteral("*.*"), QStringLiteral("*")).replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << parts[i] + QStringLiteral(" (") + pattern + QStringLiteral(")");
    }
    return filters;
}

// Qt's own save dialog with the folder check that its accept() lacks.
class TSaveFileDialog final : public QFileDialog {
public:
    TSaveFileDialog(QWidget* parent, bool pathMustExist) : QFileDialog(parent), pathMustExist(pathMustExist) {}

    void accept() override {
        const QStringList files = selectedFiles();
        if (pathMustExist && !files.isEmpty()) {
            const QFileInfo chosen(files.first());
            // An existing folder passes on to Qt's accept(); a missing parent folder returns
            // without it, which keeps the dialog open for another try.
            if (!chosen.isDir() && !chosen.dir().exists()) {
                QMessageBox::warning(this, windowTitle(),
                                     QStringLiteral("Папка %1 не существует.").arg(chosen.path()));
                return;
            }
        }
        QFileDialog::accept();
    }

private:
    bool pathMustExist;
};

}  // namespace

TSaveDialog::TSaveDialog(TForm*) {}

bool TSaveDialog::Execute() {
    TSaveFileDialog dialog(QApplication::activeWindow(), Options & ofPathMustExist);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Qt's option is the negative one, hence the inversion.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(Options & ofOverwritePrompt));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt wants the bare suffix: "*.txt" becomes "txt".
    dialog.setDefaultSuffix(ToQ(DefaultExt).remove(QStringLiteral("*.")));
    const QStringList filters = NameFilters(Filter);
    dialog.setNameFilters(filters);
    // FilterIndex counts from 1: 2 picks filters[1], while 0, a negative number or one past the
    // end picks the first.
    if (!filters.isEmpty()) dialog.selectNameFilter(filters.value(std::max(FilterIndex, 1) - 1, filters.first()));
    if (!InitialDir.empty()) dialog.setDirectory(ToQ(InitialDir));
    // Comes after setDirectory, so a FileName with a full path moves the dialog to its own folder,
    // whatever InitialDir says.
    dialog.selectFile(ToQ(FileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    FileName = FromQ(dialog.selectedFiles().first());
    FilterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return true;
}

String BrowseForFolderDialog(TForm* owner, const String& title) {
    QFileDialog dialog(owner ? QtWidget(*owner) : nullptr, ToQ(title), QStringLiteral("/"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    // Cancelling gives an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return FromQ(dialog.selectedFiles().first());
}
