#include "Prompts.h"
#include "PlainText.h"

#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>

namespace {
// Message boxes carry the program's name; the windows' captions carry nothing but their own text.
QString caption()
{
    return QString::fromLatin1(DialogPrompts::MessageTitle);
}

// Messages carry language texts and file names: shown as plain text, never as markup.
int show(QWidget *parent, QMessageBox::Icon icon, const QString &text, QMessageBox::StandardButtons buttons,
         QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, caption(), text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultButton);
    const int answer = box.exec();
    // The keys go back to the window that asked: without a window manager to hand the focus back (a
    // bare X server), they would reach no window at all.
    if (parent && parent->isVisible())
        parent->window()->activateWindow();
    return answer;
}
}

void DialogPrompts::error(QWidget *parent, const QString &text)
{
    show(parent, QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::Ok);
}

void DialogPrompts::warning(QWidget *parent, const QString &text)
{
    show(parent, QMessageBox::Warning, text, QMessageBox::Ok, QMessageBox::Ok);
}

void DialogPrompts::information(QWidget *parent, const QString &text)
{
    show(parent, QMessageBox::Information, text, QMessageBox::Ok, QMessageBox::Ok);
}

Prompts::Answer DialogPrompts::confirmYesNo(QWidget *parent, const QString &text)
{
    return show(parent, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                   == QMessageBox::Yes
               ? Answer::Yes
               : Answer::No;
}

Prompts::Answer DialogPrompts::confirmYesNoCancel(QWidget *parent, const QString &text)
{
    switch (show(parent, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                 QMessageBox::Cancel)) {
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

QString Prompts::openFileName(QWidget *, const QString &, const QString &, const QString &)
{
    return QString();
}

std::optional<QString> Prompts::askText(QWidget *, const QString &, const QString &, const QString &)
{
    return std::nullopt;
}

QString DialogPrompts::openFileName(QWidget *parent, const QString &title, const QString &folder, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, title, folder, filter);
}

std::optional<QString> DialogPrompts::askText(QWidget *parent, const QString &title, const QString &label,
                                              const QString &initial)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setTextValue(initial);
    for (QLabel *l : dialog.findChildren<QLabel *>())
        PlainText::keep(l);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}
