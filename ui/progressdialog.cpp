#include "ui/progressdialog.h"

#include <algorithm>

#include <QString>
#include <QWidget>

#include "ui/application.h"

namespace ui {

TProgressDialog::TProgressDialog(QWidget& owner, const QString& label) : QProgressDialog(&owner)
{
    setObjectName(QStringLiteral("ProgressDialog"));
    setWindowTitle(ApplicationTitle());
    setLabelText(label);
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
