// Renders the guide for the engineer (docs/guide.md) into the HTML page the program shows with F1, and
// places its pictures beside it: guidegen GUIDE.md IMAGES_DIR OUTPUT_DIR. Each heading gets an anchor
// (GuideLocation::anchorOf), which the windows open their own section by.
#include "core/files/FileWriter.h"
#include "core/shell/GuideLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTextBlock>
#include <QTextList>
#include <QTextCursor>
#include <QTextDocument>
#include <cstdio>

namespace {

int fail(const QString &why)
{
    std::fprintf(stderr, "guidegen: %s\n", qPrintable(why));
    return 1;
}

}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return fail(QStringLiteral("usage: guidegen GUIDE.md IMAGES_DIR OUTPUT_DIR"));
    QFile source(args[1]);
    if (!source.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1: %2").arg(args[1], source.errorString()));
    const QString markdown = QString::fromUtf8(source.readAll());

    // Every picture the guide shows must be there: a missing one would show as an empty frame.
    const QDir images(args[2]);
    const QDir out(args[3]);
    if (!QDir().mkpath(out.filePath(QStringLiteral("images"))))
        return fail(QStringLiteral("cannot create %1").arg(out.filePath(QStringLiteral("images"))));
    static const QRegularExpression picture(QStringLiteral(R"(!\[[^\]]*\]\(images/([A-Za-z0-9_.-]+\.png)\))"));
    QSet<QString> copied;
    for (auto it = picture.globalMatch(markdown); it.hasNext();) {
        const QString name = it.next().captured(1);
        if (copied.contains(name))
            continue;
        copied.insert(name);
        const QString from = images.filePath(name);
        const QString to = out.filePath(QStringLiteral("images/") + name);
        QFile::remove(to);
        if (!QFile::copy(from, to))
            return fail(QStringLiteral("the picture %1 is missing").arg(from));
    }

    QTextDocument doc;
    doc.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    QSet<QString> anchors;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        // Room between paragraphs and above headings, which the Markdown reader leaves at none.
        QTextBlockFormat spacing;
        const bool heading = block.blockFormat().headingLevel() > 0;
        if (heading) {
            spacing.setTopMargin(block.blockFormat().headingLevel() == 1 ? 0 : 18);
            spacing.setBottomMargin(6);
        } else if (!block.textList()) {
            spacing.setBottomMargin(8);
            if (block.previous().isValid() && block.previous().textList())
                spacing.setTopMargin(8);
        }
        QTextCursor(block).mergeBlockFormat(spacing);
        if (!heading || block.text().isEmpty())
            continue;
        const QString anchor = GuideLocation::anchorOf(block.text());
        if (anchors.contains(anchor))
            return fail(QStringLiteral("two headings give the anchor \"%1\"").arg(anchor));
        anchors.insert(anchor);
        QTextCursor cursor(block);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setAnchor(true);
        format.setAnchorNames({anchor});
        cursor.mergeCharFormat(format);
    }
    doc.setMetaInformation(QTextDocument::DocumentTitle, doc.begin().text());

    const Status written = FileWriter::writeAtomically(out.filePath(QLatin1String(GuideLocation::PageName)), doc.toHtml().toUtf8());
    if (!written)
        return fail(written.error());
    return 0;
}
