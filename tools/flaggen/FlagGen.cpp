// Draws the flag pictures of the shipped languages (48 x 48 bitmaps) into a folder, so that the
// pictures are made from this source rather than kept as drawn files.
#include "core/files/FileWriter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <functional>
#include <utility>

namespace {

constexpr int Size = 48;
// The dialogs' background, so that the square around a flag does not show.
const QColor Background(248, 247, 237);
const QColor Frame(128, 128, 128);

using Painter = std::function<void(QPainter &, const QRect &)>;

QImage picture(const Painter &paintFlag)
{
    QImage image(Size, Size, QImage::Format_RGB888);
    image.fill(Background);
    QPainter p(&image);
    // A flag of 3 : 2 across the picture, centred, with a thin frame.
    const QRect flag(0, 8, Size, 32);
    paintFlag(p, flag.adjusted(1, 1, -1, -1));
    p.setPen(Frame);
    p.setBrush(Qt::NoBrush);
    p.drawRect(flag.adjusted(0, 0, -1, -1));
    return image;
}

void horizontalStripes(QPainter &p, const QRect &r, const QList<QColor> &colours)
{
    for (int i = 0; i < colours.size(); ++i) {
        const int top = r.top() + r.height() * i / int(colours.size());
        const int bottom = r.top() + r.height() * (i + 1) / int(colours.size());
        p.fillRect(QRect(r.left(), top, r.width(), bottom - top), colours[i]);
    }
}

void verticalStripes(QPainter &p, const QRect &r, const QList<QColor> &colours)
{
    for (int i = 0; i < colours.size(); ++i) {
        const int left = r.left() + r.width() * i / int(colours.size());
        const int right = r.left() + r.width() * (i + 1) / int(colours.size());
        p.fillRect(QRect(left, r.top(), right - left, r.height()), colours[i]);
    }
}

// English: the crosses of the Union Flag, drawn plainly (the red diagonals are not offset).
void unionFlag(QPainter &p, const QRect &r)
{
    p.save();
    p.setClipRect(r);
    p.fillRect(r, QColor(1, 33, 105));
    p.setRenderHint(QPainter::Antialiasing);
    const QLineF diagonals[] = {QLineF(r.topLeft(), r.bottomRight() + QPoint(1, 1)),
                                QLineF(r.bottomLeft() + QPoint(0, 1), r.topRight() + QPoint(1, 0))};
    const QColor red(200, 16, 46);
    for (const auto &[colour, width] : {std::pair{QColor(Qt::white), 6.0}, std::pair{red, 2.0}}) {
        p.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
        for (const QLineF &d : diagonals)
            p.drawLine(d);
    }
    p.setRenderHint(QPainter::Antialiasing, false);
    const QPoint c = r.center();
    for (const auto &[colour, half] : {std::pair{QColor(Qt::white), 5}, std::pair{red, 3}}) {
        p.fillRect(QRect(r.left(), c.y() - half + 1, r.width(), 2 * half), colour);
        p.fillRect(QRect(c.x() - half + 1, r.top(), 2 * half, r.height()), colour);
    }
    p.restore();
}

// For a language without a picture of its own: a neutral field with a globe.
void neutral(QPainter &p, const QRect &r)
{
    p.fillRect(r, QColor(216, 222, 230));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(70, 90, 120), 1.5));
    p.setBrush(Qt::NoBrush);
    const QRectF globe(r.center().x() - 11.5, r.center().y() - 11.5, 23, 23);
    p.drawEllipse(globe);
    p.drawEllipse(globe.adjusted(6, 0, -6, 0));
    p.drawLine(QPointF(globe.left(), globe.center().y()), QPointF(globe.right(), globe.center().y()));
    p.drawLine(QPointF(globe.center().x(), globe.top()), QPointF(globe.center().x(), globe.bottom()));
}

bool write(const QDir &folder, const QString &name, const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "BMP")) {
        std::fprintf(stderr, "cannot encode %s\n", qPrintable(name));
        return false;
    }
    const Status written = FileWriter::writeAtomically(folder.filePath(name), bytes);
    if (!written.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(written.error()));
        return false;
    }
    return true;
}

}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: tessora-flaggen OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    const bool ok =
        write(folder, "English.bmp", picture(unionFlag))
        && write(folder, "Deutsch.bmp", picture([](QPainter &p, const QRect &r) {
                  horizontalStripes(p, r, {QColor(0, 0, 0), QColor(221, 0, 0), QColor(255, 206, 0)});
              }))
        && write(folder, "Italiano.bmp", picture([](QPainter &p, const QRect &r) {
                     verticalStripes(p, r, {QColor(0, 146, 70), QColor(255, 255, 255), QColor(206, 43, 55)});
                 }))
        && write(folder, "DefaultFlag.bmp", picture(neutral));
    return ok ? 0 : 1;
}
