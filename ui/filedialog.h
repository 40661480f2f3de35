#pragma once

// The file dialogs of the window layer. Each dialog component holds a file
// name of its own for the life of its owner: it starts from a preset, the
// dialog opens on it, and it changes only when the user confirms a choice.
// The dialog itself lives for one showing: nothing of it (a popup, its
// window) is left once Execute has returned.

#include <memory>

#include <QObject>
#include <QString>

class QFileDialog;
class QWidget;

namespace ui {

// The preset name of both dialogs: "таблица.txt" in the user's documents
// folder, or in the home folder when there is no documents folder.
QString PresetFileName();

class TFileDialog : public QObject {
    Q_OBJECT

public:
    // The name held: the preset until a choice is confirmed, afterwards the
    // full path of the last confirmed choice.
    const QString& FileName() const noexcept { return fileName_; }

    // Shows Qt's own modal file dialog on the held name, widened once the
    // folder is listed so that its detail columns show their texts whole
    // (within the screen). Returns true when the user confirmed a file,
    // whose full path is then the held name; false when cancelled, the name
    // unchanged. The dialog and its popups are hidden on return and the
    // dialog is destroyed a tenth of a second later.
    bool Execute();

protected:
    enum class Purpose { Open, Save };

    TFileDialog(QWidget* owner, Purpose purpose);

private:
    // Hides a finished dialog (its popups go with it) and has the event loop
    // destroy it.
    struct TakeDown {
        void operator()(QFileDialog* dialog) const;
    };

    // A dialog for one showing, a child of the owner.
    std::unique_ptr<QFileDialog, TakeDown> MakeDialog() const;

    QWidget* owner_;
    Purpose purpose_;
    QString fileName_;
};

}  // namespace ui
