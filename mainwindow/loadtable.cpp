#include "mainwindow/loadtable.h"

#include <string>

#include <QByteArray>
#include <QFile>
#include <QString>

#include "mainwindow/tform1.h"
#include "rtl/ioerror.h"
#include "rtl/readprogress.h"
#include "table/tfunction.h"
#include "tablefile/tablefile.h"
#include "ui/busycursor.h"
#include "ui/modalread.h"
#include "ui/opendialog.h"

bool LoadTable(std::unique_ptr<tfunction>& table)
{
    if (!Form1->OpenDialog1->Execute()) {
        return true;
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
    const ui::ReadEnd end = ui::RunModalRead(*Form1, QStringLiteral("Загрузка…"), progress,
                                             [&] { outcome = LoadTableFile(path, *loaded, options); });
    if (end != ui::ReadEnd::Ran) {
        return false;
    }
    switch (outcome.end) {
    case LoadEnd::NotOpened:
        // A file that cannot be opened ends the load without a word.
        return true;
    case LoadEnd::Stopped:
        return false;
    case LoadEnd::Finished:
        table = std::move(loaded);
        return true;
    case LoadEnd::Failed:
        table = std::move(loaded);
        throw rtl::MakeInOutError(outcome.code);
    }
    return true;
}
