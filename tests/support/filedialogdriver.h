#pragma once

// Answers the program's modal file dialogs as a user would: waits (bounded)
// for the dialog, notes how it opened, then types a path into its file name
// box and presses Enter, or clicks Cancel. Any other modal window that shows
// up meanwhile (a question) is noted and closed.

#include <functional>
#include <memory>
#include <vector>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace testing_dialogs {

struct SeenDialog {
    QString startName;  // the file the dialog showed when it opened
    QString title;
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    QFileDialog::FileMode fileMode = QFileDialog::ExistingFile;
    QFileDialog::Options options;
    QStringList nameFilters;
    QString defaultSuffix;
    Qt::WindowModality modality = Qt::NonModal;
    bool busyCursor = false;  // the override cursor was set while it was up
    bool completerShown = false;  // the name box listed matches as it was confirmed
};

class FileDialogDriver final {
public:
    // The next dialog is confirmed with `path` typed into its name box;
    // `afterConfirm` runs right after Enter, before the command goes on.
    void Confirm(const QString& path, std::function<void()> afterConfirm = {})
    {
        answers_.push_back({false, path, std::move(afterConfirm), true});
        Start();
    }

    // As Confirm, but Enter goes to the name box while the list of matching
    // names is still up, as when a user presses Enter right after typing.
    void ConfirmAsTyped(const QString& path)
    {
        answers_.push_back({false, path, {}, false});
        Start();
    }

    // The next dialog is cancelled with its Cancel button.
    void Cancel()
    {
        answers_.push_back({true, {}, {}, true});
        Start();
    }

    const QList<SeenDialog>& Dialogs() const { return dialogs_; }
    // Modal windows other than file dialogs that appeared while answering.
    int Questions() const { return questions_; }
    // Dialogs that stayed open after their answer and had to be cancelled.
    int Stuck() const { return stuck_; }
    // Answers that no dialog came for.
    int Unused() const { return static_cast<int>(answers_.size()) - static_cast<int>(dialogs_.size()); }

    ~FileDialogDriver()
    {
        if (poll_ != nullptr) {
            poll_->stop();
        }
    }

private:
    struct Answer {
        bool cancel;
        QString path;
        std::function<void()> afterConfirm;
        bool takeCompletion;  // Enter in the list of matches first, if it is up
    };

    void Start()
    {
        if (poll_ != nullptr) {
            return;
        }
        poll_ = std::make_unique<QTimer>();
        QObject::connect(poll_.get(), &QTimer::timeout, [this] { Tick(); });
        poll_->start(5);
    }

    void Tick()
    {
        if (++ticks_ > 4000) {
            poll_->stop();
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            if (dialog == handled_) {
                // Still up after its answer: something keeps it open.
                ++stuck_;
                dialog->reject();
                return;
            }
            if (dialogs_.size() >= static_cast<qsizetype>(answers_.size())) {
                dialog->reject();
                return;
            }
            Handle(*dialog);
        } else if (modal != nullptr) {
            ++questions_;
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                box->reject();
            } else {
                modal->close();
            }
        }
    }

    void Handle(QFileDialog& dialog)
    {
        SeenDialog seen;
        seen.startName = dialog.selectedFiles().value(0);
        seen.title = dialog.windowTitle();
        seen.acceptMode = dialog.acceptMode();
        seen.fileMode = dialog.fileMode();
        seen.options = dialog.options();
        seen.nameFilters = dialog.nameFilters();
        seen.defaultSuffix = dialog.defaultSuffix();
        seen.modality = dialog.windowModality();
        seen.busyCursor = QApplication::overrideCursor() != nullptr;
        const Answer& answer = answers_[static_cast<std::size_t>(dialogs_.size())];
        dialogs_.append(seen);
        SeenDialog& noted = dialogs_.back();
        // A dialog may be shown again later; this answer is for this showing.
        handled_ = &dialog;
        QObject::connect(&dialog, &QDialog::finished, &dialog, [this] { handled_ = nullptr; },
                         Qt::SingleShotConnection);

        if (answer.cancel) {
            auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            QAbstractButton* cancel = buttons != nullptr ? buttons->button(QDialogButtonBox::Cancel) : nullptr;
            if (cancel != nullptr) {
                QTest::mouseClick(cancel, Qt::LeftButton);
            } else {
                dialog.reject();
            }
            return;
        }
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name == nullptr) {
            dialog.reject();
            return;
        }
        // Keys reach the dialog's name box only once the dialog is the
        // active window; the offscreen platform may leave the main window
        // active after a mouse click opened the dialog.
        dialog.activateWindow();
        if (!QTest::qWaitFor([&dialog] { return QApplication::activeWindow() == &dialog; })) {
            dialog.reject();
            return;
        }
        name->setFocus();
        name->selectAll();
        QTest::keyClick(name, Qt::Key_Delete);
        QTest::keyClicks(name, answer.path);
        QCompleter* completer = name->completer();
        if (completer != nullptr && !answer.takeCompletion) {
            // The matches are listed once the folder has been read.
            static_cast<void>(QTest::qWaitFor([completer] { return completer->popup()->isVisible(); }, 2000));
        }
        noted.completerShown = completer != nullptr && completer->popup()->isVisible();
        if (noted.completerShown && answer.takeCompletion) {
            // Take the matching name the list offers, as typed.
            QTest::keyClick(completer->popup(), Qt::Key_Return);
            noted.completerShown = completer->popup()->isVisible();
        }
        if (noted.completerShown && !answer.takeCompletion) {
            // On a desktop the list holds the keyboard and hands Enter on to
            // the name box, which confirms with the list still up; offscreen
            // the list keeps the key, so the dialog is confirmed as the name
            // box would confirm it.
            static_cast<QDialog&>(dialog).accept();
        } else {
            QTest::keyClick(name, Qt::Key_Return);
        }
        if (answer.afterConfirm) {
            answer.afterConfirm();
        }
    }

    std::vector<Answer> answers_;
    QList<SeenDialog> dialogs_;
    QPointer<QFileDialog> handled_;
    std::unique_ptr<QTimer> poll_;
    int ticks_ = 0;
    int questions_ = 0;
    int stuck_ = 0;
};

}  // namespace testing_dialogs
