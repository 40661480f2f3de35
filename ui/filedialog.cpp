#include "ui/filedialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QWidget>

namespace ui {

QString PresetFileName()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        folder = QDir::homePath();
    }
    return QDir(folder).absoluteFilePath(QStringLiteral("таблица.txt"));
}

TFileDialog::TFileDialog(QWidget* owner, Purpose purpose)
    : QObject(owner), owner_(owner), purpose_(purpose), fileName_(PresetFileName())
{
}

bool TFileDialog::Execute()
{
    QFileDialog dialog(owner_);
    // Qt's own dialog on every desktop, so that it behaves the same
    // everywhere and can be driven by tests.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (purpose_ == Purpose::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
    }
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setWindowModality(Qt::ApplicationModal);
    const QFileInfo held(fileName_);
    dialog.setDirectory(held.absolutePath());
    dialog.selectFile(held.fileName());
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) {
        return false;
    }
    fileName_ = QFileInfo(chosen.front()).absoluteFilePath();
    return true;
}

}  // namespace ui
