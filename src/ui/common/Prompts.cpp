#include "Prompts.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

namespace {
// Message boxes carry the program's name; the windows' captions carry nothing but their own text.
QString caption()
{
    return QString::fromLatin1(DialogPrompts::MessageTitle);
}
}

void DialogPrompts::error(QWidget *parent, const QString &text)
{
    QMessageBox::critical(parent, caption(), text, QMessageBox::Ok);
}

void DialogPrompts::warning(QWidget *parent, const QString &text)
{
    QMessageBox::warning(parent, caption(), text, QMessageBox::Ok);
}

void DialogPrompts::information(QWidget *parent, const QString &text)
{
    QMessageBox::information(parent, caption(), text, QMessageBox::Ok);
}

Prompts::Answer DialogPrompts::confirmYesNo(QWidget *parent, const QString &text)
{
    return QMessageBox::question(parent, caption(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                   == QMessageBox::Yes
               ? Answer::Yes
               : Answer::No;
}

Prompts::Answer DialogPrompts::confirmYesNoCancel(QWidget *parent, const QString &text)
{
    switch (QMessageBox::question(parent, caption(), text,
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

QString DialogPrompts::saveFileName(QWidget *parent, const QString &title, const QString &folder,
                                    const QString &fileName, const QString &filter)
{
    // Every caller asks its own overwrite question, about the path it will really write.
    return QFileDialog::getSaveFileName(parent, title, QDir(folder).filePath(fileName), filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}
