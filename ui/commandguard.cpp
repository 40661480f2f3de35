#include "ui/commandguard.h"

#include <exception>
#include <new>

#include <QString>

#include "rtl/base/exception.h"
#include "ui/errorbox.h"

namespace ui {

namespace {

int holds = 0;

void Show(const QString& message) noexcept
{
    try {
        ShowErrorBox(message);
    } catch (...) {
        // Nothing is left to report with; the loop must carry on.
    }
}

}  // namespace

void RunCommand(const std::function<void()>& command) noexcept
{
    if (holds > 0) {
        return;
    }
    // Each kind is caught once, here, and shown.
    try {
        command();
    } catch (const rtl::Exception& e) {
        Show(QString::fromStdString(e.Message()));
    } catch (const std::bad_alloc&) {
        Show(QStringLiteral("Out of memory"));
    } catch (const std::exception& e) {
        Show(QString::fromUtf8(e.what()));
    } catch (...) {
        Show(QStringLiteral("Unknown exception"));
    }
}

CommandHold::CommandHold() noexcept
{
    ++holds;
}

CommandHold::~CommandHold()
{
    --holds;
}

}  // namespace ui
