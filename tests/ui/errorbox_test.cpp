/*
 * Checks the error box in three layers: ErrorBoxText decides on the final full stop,
 * ErrorBoxCapture records boxes instead of showing them, and ShowErrorBox without a capture opens
 * a real modal QMessageBox. The real box runs its own event loop until it is closed, so a timer
 * started beforehand finds it from inside that loop, copies its properties into a SeenBox and
 * closes it. The test then examines the copy.
 */
#include "ui/errorbox.h"

#include <memory>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "ui/application.h"

namespace {

struct FullStopCase {
    const char* name;
    const char* message;
    const char* text;
};

class ErrorBoxTextTest : public testing::TestWithParam<FullStopCase> {};

TEST_P(ErrorBoxTextTest, AddsAFullStopAfterCodesAboveTheFullStop)
{
    EXPECT_EQ(ui::ErrorBoxText(QString::fromUtf8(GetParam().message)), QString::fromUtf8(GetParam().text));
}

// The last character's code is compared with that of the full stop, 46. A slash is 47 and gets a
// stop, as do letters, digits and the no-break space, 160; a hyphen is 45 and gets none, nor do
// the space, 32, or the full stop itself. An empty message has no last character and stays empty.
INSTANTIATE_TEST_SUITE_P(
    Messages, ErrorBoxTextTest,
    testing::Values(FullStopCase{"EndsInLetter", "Disk full", "Disk full."},
                    FullStopCase{"EndsInDigit", "I/O error 1", "I/O error 1."},
                    FullStopCase{"EndsInApostrophe", "'x'", "'x'"},
                    FullStopCase{"EndsInSlash", "a/", "a/."},
                    FullStopCase{"EndsInFullStop", "Done.", "Done."},
                    FullStopCase{"EndsInExclamation", "Stop!", "Stop!"},
                    FullStopCase{"EndsInParenthesis", "(x)", "(x)"},
                    FullStopCase{"EndsInHyphen", "a -", "a -"},
                    FullStopCase{"EndsInSpace", "gap ", "gap "},
                    FullStopCase{"Empty", "", ""},
                    FullStopCase{"EndsInCyrillic", "Ошибка", "Ошибка."},
                    FullStopCase{"EndsInNoBreakSpace", "a\u00a0", "a\u00a0."}),
    [](const testing::TestParamInfo<FullStopCase>& info) { return info.param.name; });

TEST(ErrorBoxCaptureTest, RecordsTextAndCaptionInsteadOfShowing)
{
    ui::ErrorBoxCapture capture;
    ui::ShowErrorBox(QStringLiteral("'12a' is not a valid integer value"));
    ui::ShowErrorBox(QStringLiteral("Stop!"));
    EXPECT_EQ(capture.Texts(), QStringList({QStringLiteral("'12a' is not a valid integer value."), QStringLiteral("Stop!")}));
    EXPECT_EQ(capture.Captions(), QStringList({ui::ApplicationTitle(), ui::ApplicationTitle()}));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(ErrorBoxCaptureTest, InnermostCaptureRecordsAndOuterResumesAfterIt)
{
    ui::ErrorBoxCapture outer;
    {
        ui::ErrorBoxCapture inner;
        ui::ShowErrorBox(QStringLiteral("inner"));
        EXPECT_EQ(inner.Texts().size(), 1);
    }
    ui::ShowErrorBox(QStringLiteral("outer"));
    // A single entry shows that the inner capture kept its box to itself.
    EXPECT_EQ(outer.Texts(), QStringList({QStringLiteral("outer.")}));
}

// What the real box looked like when it was found on screen.
struct SeenBox {
    bool found = false;
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
    Qt::WindowModality modality = Qt::NonModal;
    QStringList buttons;
    QMessageBox::StandardButtons standardButtons;
    // Starts as true so that a box that was never inspected cannot pass the check for plain text.
    bool richTextLabel = true;
};

// Polls for the modal message box (bounded), records it and clicks OK.
void CloseBoxWhenShown(SeenBox& seen)
{
    auto* poll = new QTimer(qApp);
    // The counter is shared because the lambda outlives this function. `seen` is held by
    // reference, so the caller must keep it alive until the box has closed.
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, tries, &seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            // 500 tries at 10 ms each give up after about five seconds, leaving `found` false.
            if (++*tries > 500) {
                // Deletion is deferred because this code runs inside the timer's own signal.
                poll->deleteLater();
            }
            return;
        }
        seen.found = true;
        seen.text = box->text();
        seen.caption = box->windowTitle();
        seen.icon = box->icon();
        seen.format = box->textFormat();
        seen.modality = box->windowModality();
        seen.standardButtons = box->standardButtons();
        for (QAbstractButton* button : box->buttons()) {
            seen.buttons.append(button->text());
        }
        const auto labels = box->findChildren<QLabel*>();
        seen.richTextLabel = false;
        for (const QLabel* label : labels) {
            // Only the label that carries the message counts; the box may hold others, such as the
            // one for its icon.
            if (label->text() == seen.text && label->textFormat() != Qt::PlainText) {
                seen.richTextLabel = true;
            }
        }
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        poll->deleteLater();
        if (ok != nullptr) {
            QTest::mouseClick(ok, Qt::LeftButton);
        } else {
            // Without an OK button the box is still closed, so that ShowErrorBox returns and the
            // test can report the failure.
            box->reject();
        }
    });
    poll->start(10);
}

TEST(ErrorBoxTest, ShowsThePlainTextModalStopBoxWithOneOkButton)
{
    SeenBox seen;
    // The polling has to start first, as the next call returns only once the box is closed.
    CloseBoxWhenShown(seen);
    // Read as markup this would show a bold x without its tags. The final '>' has code 62, above
    // 46, so a full stop follows it.
    ui::ShowErrorBox(QStringLiteral("<b>x</b>"));

    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.text, QStringLiteral("<b>x</b>."));
    EXPECT_EQ(seen.caption, ui::ApplicationTitle());
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.format, Qt::PlainText);
    EXPECT_FALSE(seen.richTextLabel);
    EXPECT_EQ(seen.modality, Qt::ApplicationModal);
    EXPECT_EQ(seen.buttons.size(), 1);
    EXPECT_EQ(seen.standardButtons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
