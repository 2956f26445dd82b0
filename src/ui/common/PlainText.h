#pragma once
#include <QString>

class QLabel;
class QWidget;

// Language texts, file names and configuration names come from files anyone can edit. Shown as rich
// text, markup in them would be rendered, and an image tag would make Qt load any file it names (a
// FIFO hangs the start, /dev/zero fills the memory). Every label and hint that shows such a text
// shows its characters.
namespace PlainText {

// The label shows its text as it stands, whatever it holds.
void keep(QLabel *label);

// The tool tip text that shows the text's characters: Qt renders a tool tip as rich text when it looks
// like markup. For hints that are not set on a widget (a model's ToolTipRole).
QString hint(const QString &text);

// Sets the widget's hint (tool tip) to hint(text).
void setHint(QWidget *widget, const QString &text);

}
