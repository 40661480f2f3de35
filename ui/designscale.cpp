#include "ui/designscale.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QRawFont>
#include <QRect>
#include <QWidget>

namespace ui {

int MulDiv(int a, int b, int c) noexcept
{
    if (c == 0) {
        return -1;
    }
    const std::int64_t product = std::int64_t{a} * b;
    const std::int64_t half = std::abs(std::int64_t{c}) / 2;
    const bool negative = (product < 0) != (c < 0);
    const std::int64_t magnitude = (std::abs(product) + half) / std::abs(std::int64_t{c});
    return static_cast<int>(negative ? -magnitude : magnitude);
}

QFont DesignFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(kDesignFontPixels);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}

QFont ScaledFont(int pixelsPerInch)
{
    QFont font = DesignFont();
    font.setPixelSize(std::max(1, MulDiv(kDesignFontPixels, pixelsPerInch, kDesignPixelsPerInch)));
    return font;
}

namespace {

// The design font's line height. When `font` is the design font at another
// size with a scalable face, that face is measured at the design size:
// asking for the design font itself would have fontconfig match the family
// all over again, about 2% of the start-up's instructions. A bitmap face may
// come in other files at other sizes, so it is matched.
int DesignLineHeight(const QFont& font)
{
    QFont atDesignSize = font;
    atDesignSize.setPixelSize(kDesignFontPixels);
    const QFont design = DesignFont();
    if (atDesignSize == design && font.pixelSize() != kDesignFontPixels) {
        const QFontInfo face(font);
        QRawFont raw = QRawFont::fromFont(font);
        if (raw.isValid() && QFontDatabase::isSmoothlyScalable(face.family(), face.styleName())) {
            raw.setPixelSize(kDesignFontPixels);
            if (raw.isValid()) {
                return qRound(raw.ascent()) + qRound(raw.descent());
            }
        }
    }
    return QFontMetrics(design).height();
}

}  // namespace

int TextHeight(const QFont& font)
{
    return MulDiv(QFontMetrics(font).height(), kDesignTextHeight, DesignLineHeight(font));
}

QRect ScaleRect(const QRect& rect, int textHeight)
{
    return QRect(MulDiv(rect.x(), textHeight, kDesignTextHeight),
                 MulDiv(rect.y(), textHeight, kDesignTextHeight),
                 MulDiv(rect.width(), textHeight, kDesignTextHeight),
                 MulDiv(rect.height(), textHeight, kDesignTextHeight));
}

void ApplyDesignResolution(QWidget& form, QWidget& controlParent, int pixelsPerInch)
{
    const QFont font = ScaledFont(pixelsPerInch);
    form.setFont(font);
    const int textHeight = TextHeight(font);
    if (textHeight == kDesignTextHeight) {
        return;
    }
    const auto controls = controlParent.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* control : controls) {
        control->setGeometry(ScaleRect(control->geometry(), textHeight));
    }
}

}  // namespace ui
