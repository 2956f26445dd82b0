// Writes the application icon of the desktop entry into a hicolor icon theme tree, from the same
// drawing code the windows use for the logo: a scalable SVG and PNGs of the usual sizes.
//
//   make_icons OUTPUT_DIR      writes OUTPUT_DIR/hicolor/scalable/apps/tessora.svg and
//                              OUTPUT_DIR/hicolor/NxN/apps/tessora.png
#include "ui/common/UiStyle.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icons OUTPUT_DIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const auto target = [&out](const QString &size, const QString &ext) {
        const QString folder = out.filePath(QStringLiteral("hicolor/%1/apps").arg(size));
        QDir().mkpath(folder);
        return folder + QStringLiteral("/tessora.") + ext;
    };

    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        UiStyle::drawGlyph(p, UiStyle::Glyph::Logo, size);
        p.end();
        const QString path = target(QStringLiteral("%1x%1").arg(size), QStringLiteral("png"));
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }

    constexpr int svgSize = 256;
    QSvgGenerator svg;
    svg.setFileName(target(QStringLiteral("scalable"), QStringLiteral("svg")));
    svg.setSize(QSize(svgSize, svgSize));
    svg.setViewBox(QRect(0, 0, svgSize, svgSize));
    svg.setTitle(QStringLiteral("Tessora"));
    QPainter p;
    if (!p.begin(&svg)) {
        std::fprintf(stderr, "cannot write the scalable icon\n");
        return 1;
    }
    UiStyle::drawGlyph(p, UiStyle::Glyph::Logo, svgSize);
    p.end();
    return 0;
}
