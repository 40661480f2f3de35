#pragma once

namespace ui {

// Shows the busy cursor over the whole application while alive.
class BusyCursor final {
public:
    BusyCursor();
    ~BusyCursor();

    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace ui
