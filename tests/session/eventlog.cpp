/*
 * Starts the log program, turns each line it prints into an Event and hands the events out in the
 * order they came. Lines wait in the process's output until Read moves them to unseen_; WaitFor
 * and Drain both call it before they look there. Both also discard the events of other processes
 * that they pass over, so an event skipped by one call is not found by a later one.
 */
#include "tests/session/eventlog.h"

#include <algorithm>
#include <utility>

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>

#include "tests/desktop/xsession.h"

namespace testing_a11y {

namespace {

std::optional<Event> Parse(const QByteArray& line)
{
    // split keeps empty parts, so an event without data and value still gives eight fields. A line
    // with any other number of them is dropped by Read in silence.
    const QList<QByteArray> fields = line.split('\t');
    if (fields.size() != 8) {
        return std::nullopt;
    }
    Event event;
    event.type = fields[0].toStdString();
    event.detail1 = fields[1].toInt();
    event.detail2 = fields[2].toInt();
    event.pid = fields[3].toLongLong();
    event.role = fields[4].toStdString();
    event.name = fields[5].toStdString();
    event.data = fields[6].toStdString();
    event.value = fields[7].toStdString();
    return event;
}

}  // namespace

std::string Event::Describe() const
{
    return type + " " + std::to_string(detail1) + " " + role + " \"" + name + "\" " + data;
}

EventLog::EventLog(testing_x::XSession& desktop, const std::string& program)
    : process_(&desktop.StartProgram(QString::fromStdString(program), {}))
{
    // A first line other than "ready" is used up and the polling goes on with the next one.
    listening_ = testing_x::PollUntil([this] {
        if (process_->canReadLine()) {
            return process_->readLine().trimmed() == "ready";
        }
        return false;
    });
}

void EventLog::Read()
{
    while (process_->canReadLine()) {
        const QByteArray line = process_->readLine();
        // Cuts the line end alone: trimmed() would also take the trailing tabs of an empty data
        // and value, and the line would no longer split into eight.
        if (auto event = Parse(line.chopped(line.endsWith('\n') ? 1 : 0))) {
            unseen_.push_back(std::move(*event));
        }
    }
}

std::vector<Event> EventLog::WaitFor(long long pid, const std::function<bool(const Event&)>& match)
{
    std::vector<Event> seen;
    const auto found = [&] {
        Read();
        const auto it = std::find_if(unseen_.begin(), unseen_.end(),
                                     [&](const Event& event) { return event.pid == pid && match(event); });
        if (it == unseen_.end()) {
            return false;
        }
        // seen and unseen_ change only once a match is there. A wait that times out therefore
        // loses nothing, and a Drain after it can still list what came instead.
        std::copy_if(unseen_.begin(), it + 1, std::back_inserter(seen),
                     [pid](const Event& event) { return event.pid == pid; });
        unseen_.erase(unseen_.begin(), it + 1);
        return true;
    };
    return testing_x::PollUntil(found, testing_x::kAnswerTimeoutMs) ? seen : std::vector<Event>{};
}

std::vector<Event> EventLog::Drain(long long pid)
{
    Read();
    std::vector<Event> seen;
    std::copy_if(unseen_.begin(), unseen_.end(), std::back_inserter(seen),
                 [pid](const Event& event) { return event.pid == pid; });
    unseen_.clear();
    return seen;
}

std::function<bool(const Event&)> EventIs(std::string type, std::string role, std::optional<std::string> name,
                                          std::optional<int> detail1)
{
    return [type = std::move(type), role = std::move(role), name = std::move(name), detail1](const Event& event) {
        return event.type == type && event.role == role && (!name || event.name == *name) &&
               (!detail1 || event.detail1 == *detail1);
    };
}

std::vector<Event> Matching(const std::vector<Event>& events, const std::function<bool(const Event&)>& match)
{
    std::vector<Event> matching;
    std::copy_if(events.begin(), events.end(), std::back_inserter(matching), match);
    return matching;
}

}  // namespace testing_a11y
