#pragma once
#include <QColor>
#include <QFont>
#include <QIcon>

class QLabel;
class QPainter;
class QWidget;

// The look shared by every window of the configurator.
namespace UiStyle {

QColor background(); // RGB(248, 247, 237)
QColor grey();

// Verdana where installed, else the closest sans font, at the given point size.
QFont font(int pointSize = 8, bool bold = false);

// Background colour and base font of a window.
void applyWindowLook(QWidget *window);

// A grey label of the given size and weight.
void makeGrey(QLabel *label, int pointSize = 8, bool bold = false);

enum class Glyph { Info, Options, Close, New, Open, Settings, Dali, Xml, Update, Ok, Cancel, Logo };

// Pictures of our own, drawn at run time.
QIcon icon(Glyph glyph, int size = 32);
// Draws a picture into the square (0, 0, size, size) of any paint device.
void drawGlyph(QPainter &painter, Glyph glyph, qreal size);

}
