#include "ui/common/PlainText.h"

#include <QLabel>
#include <QTextDocument>

namespace PlainText {

void keep(QLabel *label)
{
    label->setTextFormat(Qt::PlainText);
}

QString hint(const QString &text)
{
    // A text that does not look like markup is shown plain already; one that does is escaped whole.
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpacePre) : text;
}

void setHint(QWidget *widget, const QString &text)
{
    widget->setToolTip(hint(text));
}

}
