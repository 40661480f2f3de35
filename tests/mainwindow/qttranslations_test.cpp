#include "mainwindow/qttranslations.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include "mainwindow/tform1.h"
#include "ui/opendialog.h"

namespace {

// Opens the window's open dialog, reads the text of its accept button as the
// user would see it, and cancels the dialog.
QString OpenDialogAcceptText(TForm1& form)
{
    QString text;
    QTimer::singleShot(0, [&text] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        const auto* buttons = dialog->findChild<QDialogButtonBox*>();
        if (buttons != nullptr) {
            for (QAbstractButton* button : buttons->buttons()) {
                if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) text = button->text();
            }
        }
        dialog->reject();
    });
    EXPECT_FALSE(form.OpenDialog1->Execute());
    return text.remove(QLatin1Char('&'));
}

struct LocaleCase {
    const char* name;
    QLocale locale;
    bool translated;  // Qt ships its texts for this language
    const char* acceptText;
};

class QtTranslationsTest : public testing::TestWithParam<LocaleCase> {
protected:
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

TEST_P(QtTranslationsTest, FileDialogSpeaksTheSystemsLanguage)
{
    QLocale::setDefault(GetParam().locale);
    QTranslator translator;
    EXPECT_EQ(InstallQtTranslations(translator), GetParam().translated);

    TForm1 form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(OpenDialogAcceptText(form), QString::fromUtf8(GetParam().acceptText));
    // The program's own texts stay as they are, whatever the language.
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Вирмета"));
}

const LocaleCase kLocales[] = {
    {"Russian", QLocale(QLocale::Russian, QLocale::Russia), true, "Открыть"},
    {"English", QLocale(QLocale::English, QLocale::UnitedStates), false, "Open"},
};

INSTANTIATE_TEST_SUITE_P(Locales, QtTranslationsTest, testing::ValuesIn(kLocales),
                         [](const auto& info) { return info.param.name; });

}  // namespace
