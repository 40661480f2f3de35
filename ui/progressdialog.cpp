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
    // The end of the read closes the dialog, not a full bar; a cancel keeps
    // it hidden.
    setAutoReset(false);
    setAutoClose(false);
    // Not modal to Qt: the input gate keeps the other windows from input, and
    // their close boxes must still be heard.
    setWindowModality(Qt::NonModal);
    // The first value starts the delay, after which the dialog shows itself.
    setMinimumDuration(kProgressDelayMs);
    setValue(0);
}

void TProgressDialog::ShowBytes(std::uint64_t done, std::uint64_t total)
{
    // Before it shows, a value would make the dialog guess at the read's end
    // and maybe appear early.
    if (!isVisible() || total == 0) {
        return;
    }
    const std::uint64_t capped = std::min(done, total);
    // kSteps * capped stays far below 2^64 for any file size a disk holds.
    setValue(static_cast<int>(capped * kSteps / total));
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

void TProgressDialog::Withdraw()
{
    cancel();
}

}  // namespace ui
