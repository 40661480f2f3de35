#pragma once

// The dialog a long read shows: a text, a bar of how much of the file has
// been read, and "Отмена". Cancel, Escape and its own close box all emit
// canceled() and hide it. While it shows, the cursor is the arrow with the
// wait sign, so that Cancel looks clickable. Screen readers know the dialog
// by its text and the file it reads, and the bar by the text above it; the
// bar moves in whole percents, each of which they may announce.

#include <cstdint>
#include <optional>

#include <QProgressDialog>

#include "ui/busycursor.h"

class QHideEvent;
class QShowEvent;
class QString;
class QWidget;

namespace ui {

class TProgressDialog final : public QProgressDialog {
    Q_OBJECT

public:
    // A hidden dialog over `owner` showing `label` and an empty bar, about
    // reading the file `fileName`.
    TProgressDialog(QWidget& owner, const QString& label, const QString& fileName);

    // Shows `done` bytes of `total` on the bar (a total of 0: nothing yet).
    // Only once shown: before, Qt's dialog would guess at the read's end
    // and show itself.
    void ShowBytes(std::uint64_t done, std::uint64_t total);

    static constexpr int kSteps = 100;

public slots:
    // Escape reaches a dialog by its shortcut, or as a key once no shortcut
    // took it (the dialog just shown, not yet active): both cancel.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::optional<BusyCursor> pointer_;
};

}  // namespace ui
