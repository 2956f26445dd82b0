#include "ui/common/PlainText.h"
#include "ui/common/TitlePanel.h"
#include "ui/common/UiStyle.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

TitlePanel::TitlePanel(const QString &softwareCode, QWidget *parent)
    : QWidget(parent)
    , m_code(new QLabel(softwareCode, this))
    , m_desc(new QLabel(this))
{
    setObjectName(QStringLiteral("P_Title"));
    setFixedHeight(Height);
    m_code->setObjectName(QStringLiteral("L_SW_Code"));
    m_desc->setObjectName(QStringLiteral("L_SW_Desc"));
    PlainText::keep(m_code);
    PlainText::keep(m_desc);
    UiStyle::makeGrey(m_code, 20);
    UiStyle::makeGrey(m_desc, 8, true);
    m_code->move(16, 6);
    m_code->adjustSize();
    m_desc->move(16, 44);
}

void TitlePanel::setDescription(const QString &text)
{
    m_desc->setText(text);
    m_desc->adjustSize();
}

ButtonPanel::ButtonPanel(QWidget *parent)
    : QWidget(parent)
    , m_ok(new QPushButton(this))
    , m_cancel(new QPushButton(this))
{
    setObjectName(QStringLiteral("P_Buttons"));
    setFixedHeight(Height);
    m_ok->setObjectName(QStringLiteral("Btn_OK"));
    m_cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    m_ok->setIcon(UiStyle::icon(UiStyle::Glyph::Ok, 16));
    m_cancel->setIcon(UiStyle::icon(UiStyle::Glyph::Cancel, 16));
    // Enter means OK, as on every desktop; on a focused Cancel it presses Cancel.
    for (QPushButton *b : {m_ok, m_cancel})
        b->setFixedSize(110, 28);
    m_ok->setDefault(true);
}

void ButtonPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int top = (Height - 28) / 2;
    m_cancel->move(width() - 8 - 110, top);
    m_ok->move(width() - 8 - 110 - 8 - 110, top);
}
