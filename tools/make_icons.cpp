// Writes the application icon of the desktop entry into a hicolor icon theme tree, from the same
// drawing code the windows use for the logo: a scalable SVG and PNGs of the usual sizes.
//
//   make_icons OUTPUT_DIR      writes OUTPUT_DIR/hicolor/scalable/apps/tessora.svg and
//                              OUTPUT_DIR/hicolor/NxN/apps/tessora.png, and the Windows installer's
//                              pictures OUTPUT_DIR/installer/welcome.bmp and header.bmp
#include "ui/common/UiStyle.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <cstdio>

namespace {

// The installer's pictures, in the sizes its pages show them: the strip of the welcome and finish
// pages (164 x 314) and the header of the other pages (150 x 57), 24-bit bitmaps as it reads them.
bool writeInstallerPictures(const QDir &out)
{
    const QString folder = out.filePath(QStringLiteral("installer"));
    QDir().mkpath(folder);

    QImage welcome(164, 314, QImage::Format_RGB888);
    welcome.fill(UiStyle::background());
    QPainter p(&welcome);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(34, 40);
    UiStyle::drawGlyph(p, UiStyle::Glyph::Logo, 96);
    p.resetTransform();
    p.setPen(UiStyle::grey());
    QFont name = UiStyle::font(16, true);
    p.setFont(name);
    p.drawText(QRect(0, 150, 164, 30), Qt::AlignCenter, QStringLiteral("Tessora"));
    p.setFont(UiStyle::font(8));
    p.drawText(QRect(8, 184, 148, 40), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
               QStringLiteral("GS30517\nDALI / PROFINET"));
    p.end();

    QImage header(150, 57, QImage::Format_RGB888);
    header.fill(Qt::white);
    QPainter h(&header);
    h.setRenderHint(QPainter::Antialiasing);
    h.translate(150 - 4 - 49, 4);
    UiStyle::drawGlyph(h, UiStyle::Glyph::Logo, 49);
    h.end();

    return welcome.save(folder + QStringLiteral("/welcome.bmp"), "BMP")
           && header.save(folder + QStringLiteral("/header.bmp"), "BMP");
}

}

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
    if (!writeInstallerPictures(out)) {
        std::fprintf(stderr, "cannot write the installer's pictures\n");
        return 1;
    }
    return 0;
}
