#include "ui/filedialog.h"

#include <algorithm>
#include <memory>

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QPointer>
#include <QScreen>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>
#include <QWidget>

namespace ui {

namespace {

constexpr int kTakeDownDelayMs = 100;

// Widens the detail columns to what they show and the dialog so far that
// all of them fit, within the screen.
void FitColumns(QFileDialog& dialog, QTreeView& details)
{
    QHeaderView& header = *details.header();
    // QTreeView hides the measure that every item view offers.
    const QAbstractItemView& view = details;
    int needed = header.sectionSize(0);
    for (int column = 1; column < header.count(); ++column) {
        const int width = std::max(view.sizeHintForColumn(column), header.sectionSizeHint(column));
        header.resizeSection(column, width);
        needed += width;
    }
    const int missing = needed - details.viewport()->width();
    if (missing <= 0) {
        return;
    }
    QRect frame = dialog.geometry();
    frame.setWidth(frame.width() + missing);
    frame.translate(-missing / 2, 0);
    if (const QScreen* screen = dialog.screen()) {
        const QRect available = screen->availableGeometry();
        frame.setWidth(std::min(frame.width(), available.width()));
        frame.moveLeft(std::clamp(frame.left(), available.left(), available.right() + 1 - frame.width()));
    }
    dialog.setGeometry(frame);
}

// Qt sizes the columns for short texts; once the start folder is listed,
// they are made as wide as its entries need.
void FitColumnsOnceListed(QFileDialog& dialog)
{
    auto* model = dialog.findChild<QFileSystemModel*>();
    auto* details = dialog.findChild<QTreeView*>();
    if (model == nullptr || details == nullptr) {
        return;
    }
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(model, &QFileSystemModel::directoryLoaded, &dialog,
                                   [&dialog, details, connection](const QString& folder) {
                                       if (QDir(folder) == dialog.directory()) {
                                           QObject::disconnect(*connection);
                                           FitColumns(dialog, *details);
                                       }
                                   });
}

// A popup of the dialog (the name box's completer, a menu) is a window of
// its own: it stays up when the dialog hides and keeps every click and key
// of the program to itself. While one is up, Qt also makes no window active
// when the desktop hands the focus back to the owner, so that no window
// took keys afterwards. The dialog hides itself as it finishes, so its
// popups go with that hiding. It is modal: any popup open then is its own.
class PopupsGoOnHide final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (event->type() == QEvent::Hide) {
            while (QWidget* popup = QApplication::activePopupWidget()) {
                popup->close();
            }
            QToolTip::hideText();
        }
        return false;
    }
};

}  // namespace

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

std::unique_ptr<QFileDialog, TFileDialog::TakeDown> TFileDialog::MakeDialog() const
{
    std::unique_ptr<QFileDialog, TakeDown> dialog(new QFileDialog(owner_));
    // Qt's own dialog on every desktop, so that it behaves the same
    // everywhere and can be driven by tests.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    if (purpose_ == Purpose::Save) {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
    }
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->installEventFilter(new PopupsGoOnHide(dialog.get()));
    return dialog;
}

void TFileDialog::TakeDown::operator()(QFileDialog* dialog) const
{
    dialog->hide();
    // Stopping the dialog's folder watcher blocks for some 25 ms in the
    // kernel. The hidden dialog goes a little later, when a short load has
    // been listed and a long one reads on its own thread, so that neither
    // the read nor the list waits for it. (deleteLater would wait for a
    // load's own event loop to end, and then go before the list's paint.)
    QTimer::singleShot(kTakeDownDelayMs, qApp, [gone = QPointer<QFileDialog>(dialog)] { delete gone.data(); });
}

bool TFileDialog::Execute()
{
    const auto dialog = MakeDialog();
    const QFileInfo held(fileName_);
    dialog->setDirectory(held.absolutePath());
    dialog->selectFile(held.fileName());
    FitColumnsOnceListed(*dialog);
    if (dialog->exec() != QDialog::Accepted) {
        return false;
    }
    const QStringList chosen = dialog->selectedFiles();
    if (chosen.isEmpty()) {
        return false;
    }
    fileName_ = QFileInfo(chosen.front()).absoluteFilePath();
    return true;
}

}  // namespace ui
