#include "mainwindow/loadtable.h"

#include <string>

#include <QByteArray>
#include <QFile>

#include "mainwindow/tform1.h"
#include "tablefile/tablefile.h"
#include "ui/busycursor.h"
#include "ui/opendialog.h"

void LoadTable(std::unique_ptr<tfunction>& table)
{
    if (!Form1->OpenDialog1->Execute()) {
        return;
    }
    const QByteArray name = QFile::encodeName(Form1->OpenDialog1->FileName());
    const ui::BusyCursor busy;
    // A file that cannot be opened ends the load without a word.
    ReadTableFile(std::string(name.constData(), static_cast<std::size_t>(name.size())), table);
}
