#pragma once

// Steps that run while a command keeps the message loop going (a load on
// its own thread, a modal dialog): each waits, bounded, for its condition
// and then acts, in order, from a timer of the loop that runs meanwhile.
// Steps whose condition never came are named by Missed(); `giveUp` runs
// then, so that whatever the steps were to end (a held read) still ends.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QTimer>

namespace testing_steps {

class Script final {
public:
    explicit Script(std::function<void()> giveUp = {}) : giveUp_(std::move(giveUp)) {}

    // Once `ready` holds, runs `act`; `name` says what was waited for.
    Script& Then(std::string name, std::function<bool()> ready, std::function<void()> act)
    {
        steps_.push_back({std::move(name), std::move(ready), std::move(act)});
        Start();
        return *this;
    }

    // Steps not reached, the first of them named.
    std::string Missed() const { return next_ < steps_.size() ? steps_[next_].name : std::string(); }

    ~Script()
    {
        if (timer_ != nullptr) {
            timer_->stop();
        }
    }

private:
    struct Step {
        std::string name;
        std::function<bool()> ready;
        std::function<void()> act;
    };

    // About ten seconds of 5 ms ticks.
    static constexpr int kMaxTicks = 2000;

    void Start()
    {
        if (timer_ != nullptr) {
            return;
        }
        timer_ = std::make_unique<QTimer>();
        QObject::connect(timer_.get(), &QTimer::timeout, [this] { Tick(); });
        timer_->start(5);
    }

    void Tick()
    {
        while (next_ < steps_.size() && steps_[next_].ready()) {
            // The step may run a nested loop that ticks again.
            const std::size_t current = next_++;
            steps_[current].act();
        }
        if (next_ == steps_.size() || ++ticks_ > kMaxTicks) {
            timer_->stop();
            if (next_ < steps_.size() && giveUp_) {
                giveUp_();
            }
        }
    }

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    int ticks_ = 0;
    std::function<void()> giveUp_;
    std::unique_ptr<QTimer> timer_;
};

}  // namespace testing_steps
