#include "ui/common/OctetChain.h"

#include <QKeyEvent>
#include <QLineEdit>

OctetChain::OctetChain(const QList<QLineEdit *> &fields, QObject *parent)
    : QObject(parent)
    , m_fields(fields)
{
    for (QLineEdit *field : m_fields)
        field->installEventFilter(this);
}

bool OctetChain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(event)->text() != QLatin1String("."))
        return false;
    const qsizetype at = m_fields.indexOf(static_cast<QLineEdit *>(watched));
    if (at < 0)
        return false;
    if (at + 1 < m_fields.size()) {
        QLineEdit *next = m_fields[at + 1];
        if (next->isEnabled() && next->isVisible()) {
            next->setFocus(Qt::TabFocusReason);
            next->selectAll();
        }
    }
    return true;
}
