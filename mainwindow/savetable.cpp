/*
 * Asks for the name first, so a cancelled dialog returns before the cursor changes.
 */
#include "mainwindow/savetable.h"

#include <string>

#include <QByteArray>
#include <QFile>

#include "mainwindow/tform1.h"
#include "tablefile/tablefile.h"
#include "ui/busycursor.h"
#include "ui/savedialog.h"

rtl::FileOutcome SaveTable(const tfunction& table)
{
    if (!Form1->SaveDialog1->Execute()) {
        return {rtl::FileEnd::NotOpened, 0};
    }
    const QByteArray name = QFile::encodeName(Form1->SaveDialog1->FileName());
    // Lives until the function returns, so it spans the whole write.
    const ui::BusyCursor busy;
    return SaveTableFile(std::string(name.constData(), static_cast<std::size_t>(name.size())), table);
}
