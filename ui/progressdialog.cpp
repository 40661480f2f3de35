#include "ui/progressdialog.h"

#include <algorithm>

#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QString>
#include <QWidget>

#include "ui/application.h"

namespace ui {

TProgressDialog::TProgressDialog(QWidget& owner, const QString& label, const QString& fileName)
    : QProgressDialog(&owner)
{
    setObjectName(QStringLiteral("ProgressDialog"));
    setWindowTitle(ApplicationTitle());
    // The title names the program, which tells a screen reader nothing.
    setAccessibleName(label);
    setAccessibleDescription(QFileInfo(fileName).fileName());
    setLabelText(label);
    // Qt's own label and bar, as Qt lays them out: the label names the bar.
    auto* bar = findChild<QProgressBar*>(QString(), Qt::FindDirectChildrenOnly);
    bar->setAccessibleName(label);
    findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly)->setBuddy(bar);
    setCancelButtonText(QStringLiteral("Отмена"));
    setRange(0, kSteps);
    // The end of the read closes the dialog, not a full bar.
    setAutoReset(false);
    setAutoClose(false);
    // Not modal to Qt: the input gate keeps the other windows from input, and
    // their close boxes must still be heard.
    setWindowModality(Qt::NonModal);
}

void TProgressDialog::ShowBytes(std::uint64_t done, std::uint64_t total)
{
    if (!isVisible()) {
        return;
    }
    // kSteps * done stays far below 2^64 for any file size a disk holds.
    setValue(total == 0 ? 0 : static_cast<int>(std::min(done, total) * kSteps / total));
}

void TProgressDialog::showEvent(QShowEvent* event)
{
    QProgressDialog::showEvent(event);
    if (!pointer_) {
        pointer_.emplace(Qt::BusyCursor);
    }
}

void TProgressDialog::hideEvent(QHideEvent* event)
{
    pointer_.reset();
    QProgressDialog::hideEvent(event);
}

void TProgressDialog::reject()
{
    emit canceled();
}

}  // namespace ui
