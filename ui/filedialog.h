#pragma once

// The file dialogs of the window layer. Each dialog component holds a file
// name of its own for the life of its owner: it starts from a preset, the
// dialog opens on it, and it changes only when the user confirms a choice.

#include <QObject>
#include <QPointer>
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
    // (within the screen). Returns true when
    // the user confirmed a file, whose full path is then the held name;
    // false when cancelled, the name unchanged.
    bool Execute();

protected:
    enum class Purpose { Open, Save };

    TFileDialog(QWidget* owner, Purpose purpose);

private:
    // The dialog, made at the first Execute; a child of the owner.
    QFileDialog& Dialog();

    QWidget* owner_;
    Purpose purpose_;
    QString fileName_;
    QPointer<QFileDialog> dialog_;
};

}  // namespace ui
