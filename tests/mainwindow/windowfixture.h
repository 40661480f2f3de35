#pragma once

// The main window, shown and active, with its error box captured, its file
// dialogs answered by a driver and a fresh folder for the files of a test.

#include <memory>

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include "mainwindow/tform1.h"
#include "rtl/sys/syscalls.h"
#include "tests/support/faultinjection.h"
#include "tests/support/filedialogdriver.h"
#include "tests/support/listitems.h"
#include "ui/edit.h"
#include "ui/errorbox.h"
#include "ui/listbox.h"

namespace testing_window {

// Counts the text files' system calls made with and without the busy cursor.
struct CursorDuringCalls {
    static void Start()
    {
        busy = idle = 0;
        rtl::sys::ObserveCalls(&Observe);
    }

    static void Observe(rtl::sys::Call /*call*/)
    {
        const QCursor* cursor = QApplication::overrideCursor();
        ++(cursor != nullptr && cursor->shape() == Qt::WaitCursor ? busy : idle);
    }

    static inline int busy = 0;
    static inline int idle = 0;
};

using testing_lists::Items;

class WindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        form = std::make_unique<TForm1>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    void TearDown() override
    {
        rtl::sys::ClearFailures();
        rtl::sys::ObserveCalls(nullptr);
        form.reset();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the busy cursor was left on";
    }

    // Adds a row with the edits and Enter, pressed in Edit1.
    void AddRow(int x, int y, int r)
    {
        QTest::mouseClick(form->Edit1, Qt::LeftButton);
        form->Edit1->setText(QString::number(x));
        form->Edit2->setText(QString::number(y));
        form->Edit3->setText(QString::number(r));
        QTest::keyClick(form->Edit1, Qt::Key_Return);
    }

    QString Path(const QString& name) const { return folder.filePath(name); }

    static void WriteFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    static QByteArray ReadFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Names in the test's folder.
    QStringList Entries() const
    {
        return QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    QTemporaryDir folder;
    ui::ErrorBoxCapture errors;
    testing_dialogs::FileDialogDriver dialogs;
    std::unique_ptr<TForm1> form;
};

}  // namespace testing_window
