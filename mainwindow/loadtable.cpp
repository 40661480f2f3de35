#include "mainwindow/loadtable.h"

#include <string>

#include <QByteArray>
#include <QFile>
#include <QString>

#include "mainwindow/tform1.h"
#include "rtl/base/readprogress.h"
#include "table/tfunction.h"
#include "tablefile/tablefile.h"
#include "ui/busycursor.h"
#include "ui/modalread.h"
#include "ui/opendialog.h"

rtl::FileOutcome LoadTable(std::unique_ptr<tfunction>& table)
{
    if (!Form1->OpenDialog1->Execute()) {
        return {rtl::FileEnd::NotOpened, 0};
    }
    const QByteArray name = QFile::encodeName(Form1->OpenDialog1->FileName());
    const std::string path(name.constData(), static_cast<std::size_t>(name.size()));
    const ui::BusyCursor busy;

    // Filled on the reading thread; it takes the place of `table` only once
    // the read has ended and the user still wants it.
    auto loaded = std::make_unique<tfunction>(kTableCapacity);
    rtl::ReadProgress progress;
    LoadOptions options;
    options.progress = &progress;
    LoadOutcome outcome;
    const ui::ReadEnd end =
        ui::RunModalRead(*Form1, QStringLiteral("Загрузка…"), Form1->OpenDialog1->FileName(), progress,
                         [&] { outcome = LoadTableFile(path, *loaded, options); });
    // Only the dialog asks the reading to stop, and then the read did not
    // run to its own end: a Stopped outcome never gets past here.
    if (end != ui::ReadEnd::Ran) {
        return {rtl::FileEnd::Stopped, 0};
    }
    if (outcome.end != LoadEnd::NotOpened) {
        table = std::move(loaded);
    }
    return outcome;
}
