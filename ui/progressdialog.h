#pragma once

// The dialog a long read shows: a text, a bar of how much of the file has
// been read, and "Отмена". It appears by itself once the read has run for
// kProgressDelayMs, so a short read shows nothing. Cancel, Escape and its
// own close box all emit canceled() and hide it. While it shows, the cursor
// is the arrow with the wait sign, so that Cancel looks clickable.

#include <cstdint>
#include <optional>

#include <QProgressDialog>

#include "ui/busycursor.h"

class QHideEvent;
class QShowEvent;
class QString;
class QWidget;

namespace ui {

inline constexpr int kProgressDelayMs = 500;

class TProgressDialog final : public QProgressDialog {
    Q_OBJECT

public:
    // A hidden dialog over `owner` showing `label`; its delay starts now.
    TProgressDialog(QWidget& owner, const QString& label);

    // Shows `done` bytes of `total` on the bar (a total of 0: none yet).
    void ShowBytes(std::uint64_t done, std::uint64_t total);

    // Hides the dialog and keeps it from appearing later.
    void Withdraw();

    static constexpr int kSteps = 1000;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::optional<BusyCursor> pointer_;
};

}  // namespace ui
