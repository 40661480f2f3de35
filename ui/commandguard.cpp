#include "ui/commandguard.h"

#include <exception>
#include <new>

#include <QString>

#include "rtl/exception.h"
#include "ui/errorbox.h"

namespace ui {

namespace {

int holds = 0;

QString MessageOfCurrentException()
{
    try {
        throw;
    } catch (const rtl::Exception& e) {
        return QString::fromStdString(e.Message());
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Out of memory");
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown exception");
    }
}

}  // namespace

void RunCommand(const std::function<void()>& command) noexcept
{
    if (holds > 0) {
        return;
    }
    QString message;
    try {
        command();
        return;
    } catch (...) {
        message = MessageOfCurrentException();
    }
    try {
        ShowErrorBox(message);
    } catch (...) {
        // Nothing is left to report with; the loop must carry on.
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
