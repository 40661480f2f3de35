#include "mainwindow/savetable.h"

#include <string>

#include <QByteArray>
#include <QFile>

#include "mainwindow/tform1.h"
#include "tablefile/tablefile.h"
#include "ui/busycursor.h"
#include "ui/savedialog.h"

void SaveTable(const tfunction& table)
{
    if (!Form1->SaveDialog1->Execute()) {
        return;
    }
    const QByteArray name = QFile::encodeName(Form1->SaveDialog1->FileName());
    const ui::BusyCursor busy;
    // A file that cannot be created shows its error like a failed write:
    // a save that writes nothing must not pass for one that worked.
    WriteTableFile(std::string(name.constData(), static_cast<std::size_t>(name.size())), table);
}
