#pragma once
#include <QString>

class QAbstractButton;
class QGroupBox;
class QLabel;

// Texts of a language can be longer than a fixed-size window allows. These put a text on a control
// cut to the given width with "…", and make the whole text the control's hint when it had to be cut
// (a button keeps its own hint).
namespace ElidedText {

void setText(QLabel *label, const QString &text, int width);
void setText(QAbstractButton *button, const QString &text, int width);
void setTitle(QGroupBox *group, const QString &text, int width);

}
