// A plain Qt Widgets window with the same kinds and numbers of widgets as the
// program's main window, built in code, ending right after its first paint.
// The yardstick for the program's start-up. Built with
// MINIMAL_WITH_FORM_FONT, the window also takes the program's font, so that
// what that font costs can be told apart from the rest.

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRect>
#include <QScreen>

#include "bench/startup/quitafterpaint.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);

    QMainWindow window;
#ifdef MINIMAL_WITH_FORM_FONT
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(qRound(14 * window.screen()->logicalDotsPerInch() / 120));
    window.setFont(font);
#endif
    window.setWindowTitle(QStringLiteral("Вирмета"));
    auto* client = new QWidget(&window);
    window.setCentralWidget(client);
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("Файл"));
    file->addAction(QStringLiteral("Загрузить"));
    file->addAction(QStringLiteral("Сохранить"));
    file->addSeparator();
    file->addAction(QStringLiteral("Выход"));

    const struct {
        const char* text;
        int x, y;
    } labels[] = {{"X", 10, 79}, {"Y", 10, 118}, {"Таблица №2", 473, 10}, {"Таблица №1", 226, 10}, {"R", 8, 152}};
    for (const auto& label : labels) {
        (new QLabel(QString::fromUtf8(label.text), client))->move(label.x, label.y);
    }
    const struct {
        const char* text;
        QRect geometry;
    } buttons[] = {{"Добавить", {10, 20, 92, 30}},
                   {"Сохранить", {20, 180, 92, 30}},
                   {"Загрузить", {20, 219, 92, 31}},
                   {"Очистить", {20, 258, 90, 31}},
                   {"Оставить вектор в покое", {20, 362, 197, 47}}};
    for (const auto& button : buttons) {
        (new QPushButton(QString::fromUtf8(button.text), client))->setGeometry(button.geometry);
    }
    for (const QRect& geometry : {QRect(30, 69, 89, 24), QRect(30, 108, 89, 24), QRect(32, 144, 89, 24)}) {
        (new QLineEdit(client))->setGeometry(geometry);
    }
    for (const QRect& geometry : {QRect(148, 78, 237, 267), QRect(404, 78, 237, 267)}) {
        (new QListWidget(client))->setGeometry(geometry);
    }
    window.setGeometry(312, 148, 721, 484);

    new QuitAfterPaint(window);
    window.show();
    return QApplication::exec();
}
