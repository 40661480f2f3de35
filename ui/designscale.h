#pragma once

// The window is designed at 120 pixels per inch with the font "MS Sans Serif"
// 14 px, whose text height there is 16. At another resolution the font's
// height follows the resolution, and when the scaled font's text height is
// not 16 every control's position and size follow the text height.

class QFont;
class QRect;
class QWidget;

namespace ui {

inline constexpr int kDesignPixelsPerInch = 120;
inline constexpr int kDesignFontPixels = 14;
inline constexpr int kDesignTextHeight = 16;

// a * b / c rounded to the nearest integer, halves away from zero; -1 when
// c is 0.
int MulDiv(int a, int b, int c) noexcept;

// The window's font at the design resolution.
QFont DesignFont();

// The window's font at `pixelsPerInch`: the design font with its pixel height
// MulDiv(14, pixelsPerInch, 120).
QFont ScaledFont(int pixelsPerInch);

// The text height of `font`: its line height, measured so that the design
// font measures 16.
int TextHeight(const QFont& font);

// `rect` with position and size scaled by textHeight / 16.
QRect ScaleRect(const QRect& rect, int textHeight);

// Sets the form's font for `pixelsPerInch` and, when its text height is not
// 16, scales the geometry of every widget that is a child of `controlParent`.
void ApplyDesignResolution(QWidget& form, QWidget& controlParent, int pixelsPerInch);

}  // namespace ui
