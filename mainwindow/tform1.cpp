/*
 * Turns clicks into work on CurrentTable and shows the result in the lists. The constructor
 * creates the controls, wires them through the command guard and last runs FormCreate, which makes
 * the table the handlers rely on. Add and Load list the table again through PrintF instead of
 * patching ListBox1. Load and Save from the menu forward to the button handlers, so each has one
 * path.
 */
#include "mainwindow/tform1.h"

#include <QAction>
#include <QLabel>
#include <QGuiApplication>
#include <QString>
#include <QPushButton>
#include <QScreen>

#include "ui_tform1.h"
#include "rtl/numbers/strtoint.h"
#include "table/rowtext.h"
#include "table/tfunction.h"
#include "mainwindow/fileerror.h"
#include "mainwindow/loadtable.h"
#include "mainwindow/savetable.h"
#include "ui/announcer.h"
#include "ui/autosize.h"
#include "ui/commandguard.h"
#include "ui/designscale.h"
#include "ui/edit.h"
#include "ui/listbox.h"
#include "ui/opendialog.h"
#include "ui/savedialog.h"

TForm1* Form1 = nullptr;
std::unique_ptr<tfunction> CurrentTable;

namespace {

const QRect kOuterGeometry(312, 148, 721, 484);

std::int32_t EditValue(const ui::TEdit& edit)
{
    return rtl::StrToInt(edit.text().toStdString());
}

QString Text(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

// Falls back to the primary screen, then to the design resolution, so scaling gets a number even
// with no screen.
int ScreenPixelsPerInch(const QWidget& window)
{
    const QScreen* screen = window.screen();
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen != nullptr ? qRound(screen->logicalDotsPerInch()) : ui::kDesignPixelsPerInch;
}

}  // namespace

TForm1::TForm1(QWidget* parent) : TForm1(0, parent) {}

TForm1::TForm1(int pixelsPerInch, QWidget* parent)
    : ui::TForm(parent), layout_(std::make_unique<Ui::TForm1>())
{
    // The window is reachable through Form1 while it is being built, as the
    // commands and the table's hand-over expect.
    Form1 = this;

    OpenDialog1 = new ui::TOpenDialog(this);
    SaveDialog1 = new ui::TSaveDialog(this);
    const int resolution = pixelsPerInch > 0 ? pixelsPerInch : ScreenPixelsPerInch(*this);
    // The controls take the font as they are made: set afterwards, it would
    // send each of them a font change, which costs the start-up milliseconds.
    setFont(ui::ScaledFont(resolution));
    layout_->setupUi(this);
    // Copies of the pointers setupUi filled in. The widgets belong to the window through their Qt
    // parents, so nothing here deletes them.
    Button2 = layout_->Button2;
    Edit1 = layout_->Edit1;
    Edit2 = layout_->Edit2;
    Label1 = layout_->Label1;
    Label2 = layout_->Label2;
    ListBox1 = layout_->ListBox1;
    Button1 = layout_->Button1;
    Button3 = layout_->Button3;
    Button4 = layout_->Button4;
    MainMenu1 = layout_->MainMenu1;
    N1 = layout_->N1;
    ListBox2 = layout_->ListBox2;
    Button5 = layout_->Button5;
    N2 = layout_->N2;
    N3 = layout_->N3;
    N4 = layout_->N4;
    N5 = layout_->N5;
    Label3 = layout_->Label3;
    Label4 = layout_->Label4;
    Edit3 = layout_->Edit3;
    Label5 = layout_->Label5;
    announcer_ = new ui::Announcer(*this);

    UseButtonFaceBackground();
    ui::ApplyDesignResolution(*this, *centralWidget(), resolution);
    for (QLabel* label : {Label1, Label2, Label3, Label4, Label5}) {
        ui::AutoSize(*label);
    }
    SetOuterGeometry(kOuterGeometry);
    SetDefaultButton(Button2);

    Wire(Button1, &TForm1::Button1Click);
    Wire(Button2, &TForm1::Button2Click);
    Wire(Button3, &TForm1::Button3Click);
    Wire(Button4, &TForm1::Button4Click);
    Wire(Button5, &TForm1::Button5Click);
    Wire(N2, &TForm1::N2Click);
    Wire(N3, &TForm1::N3Click);
    Wire(N5, &TForm1::N5Click);

    Edit1->setFocus(Qt::OtherFocusReason);
    ui::RunCommand([this] { FormCreate(this); });
}

// Defined here, where Ui::TForm1 is a complete type, because layout_ has to delete it.
TForm1::~TForm1()
{
    // A window built later may have taken over Form1, and its pointer must survive this one's end.
    if (Form1 == this) {
        Form1 = nullptr;
    }
}

void TForm1::PrintF(const tfunction& table)
{
    ListBox1->Clear();
    // Rows count from 1, so the last is Count() itself and an empty table lists nothing.
    for (std::int32_t i = 1; i <= table.Count(); ++i) {
        ListBox1->Add(RowText(table.GetX(i), table.GetY(i), table.GetR(i)));
    }
}

void TForm1::Button1Click(QObject* /*Sender*/)
{
    if (CurrentTable->Count() != 0) {
        ThrowIfFailed(SaveTable(*CurrentTable), UnopenedFile::Reported);
    }
}

void TForm1::FormCreate(QObject* /*Sender*/)
{
    CurrentTable = std::make_unique<tfunction>(kTableCapacity);
}

void TForm1::Button2Click(QObject* /*Sender*/)
{
    // All three conversions come before Add, so one bad entry leaves table and list unchanged.
    // Separate statements fix the order: if Edit3 and Edit1 are both wrong, the error quotes
    // Edit3.
    const std::int32_t r = EditValue(*Edit3);
    const std::int32_t y = EditValue(*Edit2);
    const std::int32_t x = EditValue(*Edit1);
    const std::int32_t before = CurrentTable->Count();
    CurrentTable->Add(x, y, r);
    PrintF(*CurrentTable);
    // The row just added, the last one, is the one the user looks for.
    ListBox1->scrollToBottom();
    // An unchanged count means no row was added, so nothing is announced; with 4 rows before, a
    // count of 5 announces row 5. The row text is filled in last, so a % in it is not read as a
    // placeholder.
    if (const std::int32_t row = CurrentTable->Count(); row != before) {
        announcer_->Announce(QStringLiteral("Таблица №1, строка %1: %2").arg(row).arg(Text(RowText(x, y, r))));
    }
}

void TForm1::Button3Click(QObject* /*Sender*/)
{
    // The pointer goes by reference because a load may put another table in it; keep no reference
    // to the old table across this call.
    const rtl::FileOutcome outcome = LoadTable(CurrentTable);
    // A load the user stopped leaves the list as it was, scroll position and
    // selection included.
    if (outcome.end == rtl::FileEnd::Stopped) {
        return;
    }
    // After an error too: the table was replaced before it, and the list
    // must not go on showing rows it no longer holds.
    ListFromFirstRow();
    ThrowIfFailed(outcome, UnopenedFile::Quiet);
}

void TForm1::Button4Click(QObject* /*Sender*/)
{
    ListBox1->Clear();
    CurrentTable = std::make_unique<tfunction>(kTableCapacity);
    announcer_->Announce(QStringLiteral("Таблица №1 очищена"));
}

void TForm1::Button5Click(QObject* /*Sender*/)
{
    // Copies before the table is replaced: if this throws, CurrentTable is not swapped for an
    // empty one. The count is read before the swap too, since the new table starts empty.
    CurrentTable->CopyOut(*Form1->ListBox2);
    const std::int32_t handedOver = CurrentTable->Count();
    CurrentTable = std::make_unique<tfunction>(kTableCapacity);
    announcer_->Announce(QStringLiteral("Таблица №2, добавлено строк: %1").arg(handedOver));
}

void TForm1::N2Click(QObject* Sender)
{
    Button3Click(Sender);
}

void TForm1::N3Click(QObject* Sender)
{
    Button1Click(Sender);
}

void TForm1::N5Click(QObject* /*Sender*/)
{
    close();
}

void TForm1::ListFromFirstRow()
{
    PrintF(*CurrentTable);
    ListBox1->scrollToTop();
    announcer_->Announce(QStringLiteral("Таблица №1, строк: %1").arg(CurrentTable->Count()));
}

void TForm1::Wire(QPushButton* button, Handler handler)
{
    // With `this` as context, the connection ends when the window is destroyed. The guard sits
    // inside the slot because exceptions must not travel through Qt's signal delivery.
    connect(button, &QPushButton::clicked, this,
            [this, button, handler] { ui::RunCommand([this, button, handler] { (this->*handler)(button); }); });
}

void TForm1::Wire(QAction* item, Handler handler)
{
    connect(item, &QAction::triggered, this,
            [this, item, handler] { ui::RunCommand([this, item, handler] { (this->*handler)(item); }); });
}
