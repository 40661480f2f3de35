/*
 * Checks that a ui::InputGate keeps mouse, key, wheel, context menu and close input from the
 * window it is built on, while an admitted dialog still receives its own. Window and dialog each
 * get the same set of controls, whose counters and contents show what arrived. A table pairs a way
 * to deliver input with a way to read its effect, so one test body covers gated window, admitted
 * dialog and the window again once the gate is destroyed. The gate's scope in a test is therefore
 * the gated period, and refused closes are counted through its callback.
 */
#include "ui/inputgate.h"

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>

namespace {

// One window's worth of controls that show what input reached them.
struct Controls {
    explicit Controls(QWidget& window)
    {
        auto* layout = new QVBoxLayout(&window);
        button = new QPushButton(QStringLiteral("Push"), &window);
        edit = new QLineEdit(&window);
        list = new QListWidget(&window);
        // Far more rows than fit, so the wheel case has a range to scroll; without one the bar
        // would stay at 0 and the wheel would look refused.
        for (int i = 0; i < 200; ++i) {
            list->addItem(QString::number(i));
        }
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        for (QWidget* control : {static_cast<QWidget*>(button), static_cast<QWidget*>(edit),
                                 static_cast<QWidget*>(list)}) {
            layout->addWidget(control);
        }
        shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_K), &window);
        // The lambdas hold `this`, so a Controls must stay at its address while its widgets can
        // signal; the fixture keeps each one in a unique_ptr.
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        QObject::connect(shortcut, &QShortcut::activated, [this] { ++shortcuts; });
        QObject::connect(list, &QWidget::customContextMenuRequested, [this] { ++menus; });
    }

    QPushButton* button;
    QLineEdit* edit;
    QListWidget* list;
    QShortcut* shortcut;
    int clicks = 0;
    int shortcuts = 0;
    int menus = 0;
};

struct InputCase {
    const char* name;
    std::function<void(Controls&)> deliver;
    // What the input did, 0 when it did nothing.
    std::function<int(Controls&)> effect;
};

const InputCase kInputs[] = {
    {"Click", [](Controls& c) { QTest::mouseClick(c.button, Qt::LeftButton); }, [](Controls& c) { return c.clicks; }},
    {"SpaceOnAFocusedButton",
     [](Controls& c) {
         c.button->setFocus();
         QTest::keyClick(c.button, Qt::Key_Space);
     },
     [](Controls& c) { return c.clicks; }},
    {"Typing",
     [](Controls& c) {
         c.edit->setFocus();
         QTest::keyClicks(c.edit, QStringLiteral("ab"));
     },
     [](Controls& c) { return static_cast<int>(c.edit->text().size()); }},
    {"Shortcut",
     [](Controls& c) {
         // Not in the edit, which claims Ctrl+K for itself.
         c.button->setFocus();
         QTest::keyClick(c.button, Qt::Key_K, Qt::ControlModifier);
     },
     [](Controls& c) { return c.shortcuts; }},
    {"Wheel",
     [](Controls& c) {
         const QPointF at(c.list->viewport()->rect().center());
         // An angle delta of -120 is one wheel notch downwards, which moves the bar from its
         // initial 0 to a positive value; an upward notch at the top would change nothing.
         QWheelEvent wheel(at, c.list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                           Qt::NoModifier, Qt::NoScrollPhase, false);
         QCoreApplication::sendEvent(c.list->viewport(), &wheel);
     },
     [](Controls& c) { return c.list->verticalScrollBar()->value(); }},
    {"ContextMenu",
     [](Controls& c) {
         const QPoint at = c.list->viewport()->rect().center();
         QContextMenuEvent menu(QContextMenuEvent::Mouse, at, c.list->viewport()->mapToGlobal(at));
         QCoreApplication::sendEvent(c.list->viewport(), &menu);
     },
     [](Controls& c) { return c.menus; }},
};

class GateTest : public testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        windowControls = std::make_unique<Controls>(*window);
        // The window owns the dialog and deletes it with itself, hence the raw pointer.
        dialog = new QDialog(window.get());
        dialogControls = std::make_unique<Controls>(*dialog);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void ShowDialog()
    {
        dialog->show();
        Activate(*dialog);
    }

    void ActivateWindow() { Activate(*window); }

    // Qt counts a dialog active while its parent is; shortcuts and keys go by
    // the window that really has the focus.
    static void Activate(QWidget& target)
    {
        target.activateWindow();
        // Activation is asynchronous, so wait for it. A failed ASSERT here leaves just this
        // helper: the test is marked failed but its body goes on.
        ASSERT_TRUE(QTest::qWaitFor([&target] { return QApplication::activeWindow() == &target; }));
    }

    std::unique_ptr<QWidget> window;
    std::unique_ptr<Controls> windowControls;
    QDialog* dialog = nullptr;
    std::unique_ptr<Controls> dialogControls;
    int closes = 0;
};

class InputGateTest : public GateTest, public testing::WithParamInterface<InputCase> {};

TEST_P(InputGateTest, RefusesTheWindowAndLetsTheAdmittedDialogIn)
{
    {
        ui::InputGate gate(*window, [this] { ++closes; });
        gate.Admit(*dialog);
        ActivateWindow();
        GetParam().deliver(*windowControls);
        EXPECT_EQ(GetParam().effect(*windowControls), 0) << "input reached the gated window";

        ShowDialog();
        GetParam().deliver(*dialogControls);
        EXPECT_NE(GetParam().effect(*dialogControls), 0) << "input missed the admitted dialog";
    }
    dialog->hide();
    ActivateWindow();
    // The effects add up over the test and are never reset: a nonzero value after this delivery
    // proves something because the gated one was seen to leave 0.
    GetParam().deliver(*windowControls);
    EXPECT_NE(GetParam().effect(*windowControls), 0) << "the window stayed gated";
}

INSTANTIATE_TEST_SUITE_P(Inputs, InputGateTest, testing::ValuesIn(kInputs),
                         [](const testing::TestParamInfo<InputCase>& info) { return info.param.name; });

struct CloseCase {
    const char* name;
    void (*close)(QWidget& window);
};

class InputGateCloseTest : public GateTest, public testing::WithParamInterface<CloseCase> {};

TEST_P(InputGateCloseTest, RefusesTheWindowsCloseAndReportsIt)
{
    {
        // The braces end the gate's life before the second close. The count goes to 1 with the
        // refused close and must stay 1 after it, since a destroyed gate reports nothing.
        ui::InputGate gate(*window, [this] { ++closes; });
        GetParam().close(*window);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(closes, 1);
    }
    GetParam().close(*window);
    EXPECT_FALSE(window->isVisible()) << "the close stayed refused";
    EXPECT_EQ(closes, 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, InputGateCloseTest,
                         testing::Values(CloseCase{"CloseBox",
                                                   [](QWidget& window) {
                                                       // What the window system sends for it.
                                                       QCloseEvent close;
                                                       // Sent to the QWindow rather than the widget, so it
                                                       // takes the path of a native close request;
                                                       // CloseCall goes through QWidget::close instead. The
                                                       // handle exists since SetUp showed the window.
                                                       QCoreApplication::sendEvent(window.windowHandle(), &close);
                                                   }},
                                         CloseCase{"CloseCall", [](QWidget& window) { window.close(); }}),
                         [](const testing::TestParamInfo<CloseCase>& info) { return info.param.name; });

using InputGateDialogTest = GateTest;

TEST_F(InputGateDialogTest, AClickOnTheWindowBringsTheShownDialogBack)
{
    ui::InputGate gate(*window, [this] { ++closes; });
    gate.Admit(*dialog);
    ShowDialog();
    ActivateWindow();
    // The click has two results: the gate keeps it from the button, and the visible admitted
    // dialog becomes the active window.
    QTest::mouseClick(windowControls->button, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == dialog; }));
    EXPECT_EQ(windowControls->clicks, 0);
}

TEST_F(InputGateDialogTest, TheDialogsOwnCloseGoesThrough)
{
    ui::InputGate gate(*window, [this] { ++closes; });
    gate.Admit(*dialog);
    ShowDialog();
    QCloseEvent close;
    QCoreApplication::sendEvent(dialog->windowHandle(), &close);
    // With the gate alive, the dialog's close still hides it and does not run the callback, so
    // `closes` stays 0.
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(closes, 0);
}

}  // namespace
