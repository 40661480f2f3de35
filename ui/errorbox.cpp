#include "ui/errorbox.h"

#include <QMessageBox>

#include "ui/application.h"

namespace ui {

namespace {

ErrorBoxCapture* activeCapture = nullptr;

}  // namespace

QString ErrorBoxText(const QString& message)
{
    if (message.isEmpty()) {
        return message;
    }
    // In any 8-bit code page every character beyond ASCII has a code above
    // that of ".", and so does its UTF-16 unit here.
    if (message.back().unicode() > u'.') {
        return message + QLatin1Char('.');
    }
    return message;
}

void ShowErrorBox(const QString& message)
{
    const QString text = ErrorBoxText(message);
    const QString caption = ApplicationTitle();
    if (activeCapture != nullptr) {
        activeCapture->texts_.append(text);
        activeCapture->captions_.append(caption);
        return;
    }
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

ErrorBoxCapture::ErrorBoxCapture() : outer_(activeCapture)
{
    activeCapture = this;
}

ErrorBoxCapture::~ErrorBoxCapture()
{
    activeCapture = outer_;
}

}  // namespace ui
