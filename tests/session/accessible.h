#pragma once

// Reads a running program from outside, the way a screen reader does:
// through the desktop's accessibility bus (AT-SPI), never through hooks of
// the program's own. Every read asks the program afresh; nothing is cached
// on this side, so what is read is what the program shows now.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QRect>

namespace testing_a11y {

// The states of an object that the session reads.
enum class State { Focused, Showing, Active };

// One object of a program's accessibility tree: a window, a control, an
// item. An invalid one stands for an object that was not found or is gone.
class Accessible final {
public:
    Accessible() = default;
    ~Accessible();
    Accessible(const Accessible& other);
    Accessible& operator=(const Accessible& other);
    Accessible(Accessible&& other) noexcept;
    Accessible& operator=(Accessible&& other) noexcept;

    bool IsValid() const { return object_ != nullptr; }
    std::string Name() const;
    std::string Description() const;
    // The role's name as AT-SPI gives it: "push button", "text", "list".
    std::string Role() const;
    bool Has(State state) const;
    std::vector<Accessible> Children() const;
    int ChildCount() const;
    Accessible Child(int index) const;
    // The text of an object that has text (an edit), else empty.
    std::string Text() const;
    // Where the caret is in that text, in characters; -1 without text.
    int Caret() const;
    // The objects that label it (AT-SPI's labelled-by), and those it labels
    // (label-for).
    std::vector<Accessible> LabelledBy() const;
    std::vector<Accessible> LabelFor() const;
    // Where it is on the screen; empty when it has no place.
    QRect Extents() const;
    // The process that offers it; -1 when unknown.
    long long ProcessId() const;
    // Whether both stand for the same object of the program.
    bool operator==(const Accessible& other) const;

    // Takes over one reference to an AtspiAccessible.
    static Accessible Adopt(void* object);

private:
    std::vector<Accessible> Related(int type) const;

    void* object_ = nullptr;
};

// This process as a screen reader of the desktop whose session bus is in
// DBUS_SESSION_BUS_ADDRESS: it tells the desktop that a screen reader runs
// (so that programs started from now on offer their trees) and connects to
// its accessibility bus, for as long as it lives. One per process: AT-SPI's
// client keeps its first bus for good. Nothing may run the default GLib
// main context meanwhile (see session_main.cpp).
class ScreenReader final {
public:
    ScreenReader();
    ~ScreenReader();
    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;

    bool IsConnected() const { return connected_; }

private:
    bool connected_ = false;
};

// The application of process `pid`, once it has joined the bus.
Accessible ApplicationOf(long long pid);

// The first object under `root` (itself included) for which `match` holds,
// depth first, at most `maxDepth` levels down; or an invalid one.
Accessible FindFirst(const Accessible& root, const std::function<bool(const Accessible&)>& match,
                     int maxDepth = 16);

// A match on role and name.
std::function<bool(const Accessible&)> Is(std::string role, std::optional<std::string> name = std::nullopt);

}  // namespace testing_a11y
