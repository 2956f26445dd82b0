#include "ui/common/UiStyle.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

namespace UiStyle {

QColor background()
{
    return QColor(248, 247, 237);
}

QColor grey()
{
    return QColor(128, 128, 128);
}

QFont font(int pointSize, bool bold)
{
    static const bool hasVerdana = QFontDatabase::families().contains(QStringLiteral("Verdana"), Qt::CaseInsensitive);
    QFont f(hasVerdana ? QStringLiteral("Verdana") : QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSize(pointSize);
    f.setBold(bold);
    return f;
}

void applyWindowLook(QWidget *window)
{
    QPalette p = window->palette();
    p.setColor(QPalette::Window, background());
    window->setPalette(p);
    window->setAutoFillBackground(true);
    window->setFont(font());
}

void makeGrey(QLabel *label, int pointSize, bool bold)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, grey());
    label->setPalette(p);
    label->setFont(font(pointSize, bold));
}

void drawGlyph(QPainter &p, Glyph glyph, qreal s)
{
    const QColor blue(40, 90, 160);
    const QColor green(60, 140, 70);
    const QColor red(180, 50, 40);
    const QColor dark(70, 70, 70);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(s * 0.08, s * 0.08, s * 0.84, s * 0.84);
    QFont f = font(8, true);
    switch (glyph) {
    case Glyph::Info:
        p.setPen(Qt::NoPen);
        p.setBrush(blue);
        p.drawEllipse(r);
        p.setPen(Qt::white);
        f.setPixelSize(int(s * 0.6));
        f.setFamily(QStringLiteral("DejaVu Serif"));
        p.setFont(f);
        p.drawText(r, Qt::AlignCenter, QStringLiteral("i"));
        break;
    case Glyph::Options: {
        p.setPen(Qt::NoPen);
        p.setBrush(dark);
        p.translate(s / 2, s / 2);
        for (int i = 0; i < 8; ++i) {
            p.drawRect(QRectF(-s * 0.07, -s * 0.44, s * 0.14, s * 0.2));
            p.rotate(45);
        }
        p.drawEllipse(QPointF(0, 0), s * 0.3, s * 0.3);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(0, 0), s * 0.12, s * 0.12);
        break;
    }
    case Glyph::Close:
        p.setPen(Qt::NoPen);
        p.setBrush(red);
        p.drawEllipse(r);
        p.setPen(QPen(Qt::white, s * 0.11, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(s * 0.33, s * 0.33), QPointF(s * 0.67, s * 0.67));
        p.drawLine(QPointF(s * 0.67, s * 0.33), QPointF(s * 0.33, s * 0.67));
        break;
    case Glyph::New:
        p.setPen(QPen(dark, s * 0.05));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(s * 0.2, s * 0.1, s * 0.55, s * 0.78));
        p.setPen(QPen(green, s * 0.12, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(s * 0.7, s * 0.5), QPointF(s * 0.7, s * 0.9));
        p.drawLine(QPointF(s * 0.5, s * 0.7), QPointF(s * 0.9, s * 0.7));
        break;
    case Glyph::Open: {
        p.setPen(QPen(QColor(150, 110, 20), s * 0.05));
        p.setBrush(QColor(235, 190, 80));
        QPainterPath path;
        path.moveTo(s * 0.08, s * 0.25);
        path.lineTo(s * 0.4, s * 0.25);
        path.lineTo(s * 0.48, s * 0.35);
        path.lineTo(s * 0.92, s * 0.35);
        path.lineTo(s * 0.92, s * 0.82);
        path.lineTo(s * 0.08, s * 0.82);
        path.closeSubpath();
        p.drawPath(path);
        break;
    }
    case Glyph::Settings:
        p.setPen(QPen(dark, s * 0.08, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 3; ++i) {
            const qreal y = s * (0.25 + 0.25 * i);
            p.drawLine(QPointF(s * 0.12, y), QPointF(s * 0.88, y));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(blue);
        p.drawEllipse(QPointF(s * 0.35, s * 0.25), s * 0.09, s * 0.09);
        p.drawEllipse(QPointF(s * 0.65, s * 0.5), s * 0.09, s * 0.09);
        p.drawEllipse(QPointF(s * 0.45, s * 0.75), s * 0.09, s * 0.09);
        break;
    case Glyph::Dali:
        p.setPen(QPen(dark, s * 0.05));
        p.setBrush(QColor(250, 220, 90));
        p.drawEllipse(QRectF(s * 0.25, s * 0.1, s * 0.5, s * 0.5));
        p.setBrush(QColor(150, 150, 150));
        p.drawRect(QRectF(s * 0.38, s * 0.6, s * 0.24, s * 0.25));
        break;
    case Glyph::Xml:
        p.setPen(QPen(blue, s * 0.09, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(s * 0.35, s * 0.25), QPointF(s * 0.12, s * 0.5), QPointF(s * 0.35, s * 0.75)}));
        p.drawPolyline(QPolygonF({QPointF(s * 0.65, s * 0.25), QPointF(s * 0.88, s * 0.5), QPointF(s * 0.65, s * 0.75)}));
        p.drawLine(QPointF(s * 0.56, s * 0.2), QPointF(s * 0.44, s * 0.8));
        break;
    case Glyph::Update: {
        p.setPen(QPen(green, s * 0.1, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(r.adjusted(s * 0.08, s * 0.08, -s * 0.08, -s * 0.08), 30 * 16, 300 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(green);
        p.drawPolygon(QPolygonF({QPointF(s * 0.66, s * 0.12), QPointF(s * 0.92, s * 0.3), QPointF(s * 0.62, s * 0.42)}));
        break;
    }
    case Glyph::Ok:
        p.setPen(QPen(green, s * 0.14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(s * 0.18, s * 0.52), QPointF(s * 0.42, s * 0.76), QPointF(s * 0.84, s * 0.26)}));
        break;
    case Glyph::Cancel:
        p.setPen(QPen(red, s * 0.14, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(s * 0.25, s * 0.25), QPointF(s * 0.75, s * 0.75));
        p.drawLine(QPointF(s * 0.75, s * 0.25), QPointF(s * 0.25, s * 0.75));
        break;
    case Glyph::Logo:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 70, 130));
        p.drawRoundedRect(r, s * 0.12, s * 0.12);
        p.setBrush(QColor(250, 210, 70));
        p.drawEllipse(QRectF(s * 0.3, s * 0.18, s * 0.4, s * 0.4));
        p.setPen(QPen(Qt::white, s * 0.06, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(s * 0.22, s * 0.72), QPointF(s * 0.78, s * 0.72));
        p.drawLine(QPointF(s * 0.3, s * 0.82), QPointF(s * 0.7, s * 0.82));
        break;
    }
}

QIcon icon(Glyph glyph, int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    drawGlyph(p, glyph, size);
    p.end();
    return QIcon(pm);
}

}
