// Renders the main window as a user leaves it after a short session, for the
// README: three rows added and handed over to "Таблица №2", then three more
// added to "Таблица №1". The rows go in as a user puts them in, typed into
// the edits and added with the button, so the picture shows the program's
// own texts. The window is laid out for the design resolution, 120 ppi, as a
// 125 % desktop shows it. Writes the window as PNG to the path given.

#include <array>
#include <cstdio>

#include <QApplication>
#include <QPixmap>
#include <QPushButton>
#include <QTest>

#include "mainwindow/tform1.h"
#include "ui/designscale.h"
#include "ui/edit.h"

namespace {

struct Row {
    const char* x;
    const char* y;
    const char* r;
};

void TypeInto(ui::TEdit* edit, const char* text)
{
    edit->clear();
    QTest::keyClicks(edit, QString::fromUtf8(text));
}

void AddRow(TForm1& form, const Row& row)
{
    TypeInto(form.Edit1, row.x);
    TypeInto(form.Edit2, row.y);
    TypeInto(form.Edit3, row.r);
    QTest::mouseClick(form.Button2, Qt::LeftButton);
}

constexpr std::array handedOver{
    Row{"3", "4", "5"},
    Row{"-12", "7", "100"},
    Row{"2147483647", "-2147483648", "0"},
};

constexpr std::array kept{
    Row{"10", "20", "30"},
    Row{"$1F", "-0x10", "+42"},
    Row{"-5", "8", "13"},
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);

    TForm1 form(ui::kDesignPixelsPerInch);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
        std::fprintf(stderr, "the window was never shown\n");
        return 1;
    }

    for (const Row& row : handedOver) {
        AddRow(form, row);
    }
    QTest::mouseClick(form.Button5, Qt::LeftButton);
    for (const Row& row : kept) {
        AddRow(form, row);
    }
    // The last row's numbers stay in the edits, as they would for a user.

    if (!form.grab().save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
