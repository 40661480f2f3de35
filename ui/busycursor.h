#pragma once

#include <Qt>

namespace ui {

// Shows a busy cursor over the whole application while alive: the wait
// cursor, or `shape` (the arrow with a wait sign where the user may still
// click, as on a progress dialog). Nested ones show the innermost.
class BusyCursor final {
public:
    explicit BusyCursor(Qt::CursorShape shape = Qt::WaitCursor);
    ~BusyCursor();

    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace ui
