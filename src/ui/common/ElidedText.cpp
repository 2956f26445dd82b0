#include "ui/common/ElidedText.h"
#include "ui/common/PlainText.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>

namespace ElidedText {

namespace {

QString elided(const QFontMetrics &metrics, const QString &text, int width)
{
    return metrics.horizontalAdvance(text) <= width ? text : metrics.elidedText(text, Qt::ElideRight, width);
}

}

void setText(QLabel *label, const QString &text, int width)
{
    const QString shown = elided(label->fontMetrics(), text, width);
    label->setText(shown);
    PlainText::setHint(label, shown == text ? QString() : text);
    label->resize(width, label->sizeHint().height());
}

void setText(QAbstractButton *button, const QString &text, int width)
{
    // A text the button has room for stays whole: asked of the button itself, as its style measures a
    // text, which may be a pixel more than the sum of its advances (GDI fonts on Windows).
    button->setText(text);
    if (button->sizeHint().width() <= width)
        return;
    // What the button needs besides its text: the box or icon, spacing and margins. Measured with a
    // text wider than any minimum the style sets, since an empty button is sized as if it held "XXXX".
    const QString probe(40, u'M');
    button->setText(probe);
    const int overhead = button->sizeHint().width() - button->fontMetrics().horizontalAdvance(probe);
    button->setText(elided(button->fontMetrics(), text, width - overhead));
}

void setTitle(QGroupBox *group, const QString &text, int width)
{
    const QString shown = elided(group->fontMetrics(), text, width);
    group->setTitle(shown);
    PlainText::setHint(group, shown == text ? QString() : text);
}

}
