#pragma once

// The program's one window and its commands.
//
// The user types X, Y and R into Edit1, Edit2 and Edit3; Add (Button2 or
// Enter) converts them, R first, appends the row to CurrentTable and lists
// the table in ListBox1 through PrintF. Clear empties ListBox1 and replaces
// the table; hand-over (Button5) lets the table append its row texts to
// ListBox2, which nothing ever empties, and then replaces the table. Save and
// Load (Button1 and N3, Button3 and N2) run SaveTable and LoadTable on the
// file chosen in SaveDialog1 or OpenDialog1; after a load, even one that
// failed part-way, PrintF lists what the table now holds. A load reads on a
// thread of its own, the window alive but taking no input meanwhile; stopped
// from its progress dialog, it keeps the table and the lists. SaveTable and
// LoadTable return how they ended; the handler turns a failure into the
// input/output error (mainwindow/fileerror.h). Every handler runs through the
// window layer's command guard, so whatever a command throws ends in the
// error box and the window carries on. A screen reader hears what Add,
// Clear, hand-over and Load did to the lists, wherever the focus is.

#include <memory>

#include "ui/form.h"

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QObject;
class QPushButton;
class tfunction;

namespace Ui {
class TForm1;
}

namespace ui {
class Announcer;
class TEdit;
class TListBox;
class TOpenDialog;
class TSaveDialog;
}

class TForm1 final : public ui::TForm {
    Q_OBJECT

public:
    // Builds the window from its layout description, fitted to the screen's
    // resolution, wires the commands and runs FormCreate.
    explicit TForm1(QWidget* parent = nullptr);
    // As above, fitted to a screen of `pixelsPerInch` instead (0 or less:
    // the screen's own).
    explicit TForm1(int pixelsPerInch, QWidget* parent = nullptr);
    ~TForm1() override;

    ui::TOpenDialog* OpenDialog1;
    ui::TSaveDialog* SaveDialog1;
    QPushButton* Button2;
    ui::TEdit* Edit1;
    ui::TEdit* Edit2;
    QLabel* Label1;
    QLabel* Label2;
    ui::TListBox* ListBox1;
    QPushButton* Button1;
    QPushButton* Button3;
    QPushButton* Button4;
    QMenuBar* MainMenu1;
    QMenu* N1;
    ui::TListBox* ListBox2;
    QPushButton* Button5;
    QAction* N2;
    QAction* N3;
    QAction* N4;
    QAction* N5;
    QLabel* Label3;
    QLabel* Label4;
    ui::TEdit* Edit3;
    QLabel* Label5;

    // Empties ListBox1 and appends the row text of each row of `table`.
    void PrintF(const tfunction& table);
    // Save: writes a table that has rows to the file chosen in SaveDialog1;
    // an empty table shows no dialog.
    void Button1Click(QObject* Sender);
    // Creates the first table.
    void FormCreate(QObject* Sender);
    // Add: converts R, Y, then X, appends the row and lists the table with
    // its last row in view.
    void Button2Click(QObject* Sender);
    // Load: reads the file chosen in OpenDialog1 into a new table and lists
    // it from its first row, also when the load ends with an error. A load
    // the user stops lists nothing.
    void Button3Click(QObject* Sender);
    // Clear: empties ListBox1 and replaces the table with an empty one.
    void Button4Click(QObject* Sender);
    // Hand-over: appends the rows to ListBox2, then replaces the table.
    void Button5Click(QObject* Sender);
    // Load, from the menu.
    void N2Click(QObject* Sender);
    // Save, from the menu.
    void N3Click(QObject* Sender);
    // Exit: closes the window, which ends the program.
    void N5Click(QObject* Sender);

private:
    using Handler = void (TForm1::*)(QObject*);
    // Lists CurrentTable with its first row in view.
    void ListFromFirstRow();
    void Wire(QPushButton* button, Handler handler);
    void Wire(QAction* item, Handler handler);

    std::unique_ptr<Ui::TForm1> layout_;
    // What a command did to the lists, for screen readers.
    ui::Announcer* announcer_;
};

// The main window, set at start-up.
extern TForm1* Form1;

// The table the commands work on; always holds one table once the window
// has been created.
extern std::unique_ptr<tfunction> CurrentTable;
