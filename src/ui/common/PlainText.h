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

// Sets the hint (tool tip), which Qt renders as rich text when it looks like markup, so that it shows
// the text's characters.
void setHint(QWidget *widget, const QString &text);

}
