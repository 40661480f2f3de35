#pragma once

// What a screen reader is told by a program on a desktop of the tests' own:
// the events of the accessibility bus as the log program (eventlog_main.cpp)
// prints them, one a line, read here as they come. The log program listens
// in a process of its own, where running GLib's main context nests no call
// of this process's AT-SPI client (see session_main.cpp).

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QProcess;

namespace testing_x {
class XSession;
}

namespace testing_a11y {

struct Event {
    std::string type;  // "object:children-changed:add", "window:activate"
    int detail1 = 0;
    int detail2 = 0;
    long long pid = -1;  // of the program whose object sent it
    std::string role;    // of that object
    std::string name;
    std::string data;    // any_data: a text, a number, or "role:name"
    std::string value;   // the object's current value, if it has one

    // "type detail1 role "name" data", for messages.
    std::string Describe() const;
};

class EventLog final {
public:
    // Starts the log program on `desktop` and waits (bounded) until it
    // listens; IsListening() tells whether it does.
    explicit EventLog(testing_x::XSession& desktop, const std::string& program);

    bool IsListening() const { return listening_; }

    // Waits (bounded) for an event of process `pid` that `match` takes,
    // among those not yet seen; the events up to and including it are seen
    // from then on, and returned, the found one last. Empty when none came.
    std::vector<Event> WaitFor(long long pid, const std::function<bool(const Event&)>& match);
    // The events of `pid` not yet seen that have arrived by now; seen from
    // then on.
    std::vector<Event> Drain(long long pid);

private:
    void Read();

    QProcess* process_;
    bool listening_ = false;
    std::vector<Event> unseen_;
};

// Matches an event of `type` from an object of `role` named `name` (any name
// when none), with `detail1` when given.
std::function<bool(const Event&)> EventIs(std::string type, std::string role,
                                          std::optional<std::string> name = std::nullopt,
                                          std::optional<int> detail1 = std::nullopt);

// The events of `events` that `match` takes.
std::vector<Event> Matching(const std::vector<Event>& events, const std::function<bool(const Event&)>& match);

}  // namespace testing_a11y
