#pragma once
#include "ui/common/Prompts.h"

#include <QList>
#include <QStringList>

// Records every text a window asked and answers from queues; an empty queue answers No (confirmations)
// or cancels (save dialog).
class ScriptedPrompts final : public Prompts {
public:
    struct Shown {
        QString kind; // "error", "warning", "information", "confirm", "confirm3", "save", "open", "text"
        QString text;
    };

    QList<Shown> shown;
    QList<Answer> answers;
    QStringList saveAnswers;
    QStringList openAnswers;
    QList<std::optional<QString>> textAnswers;
    QString lastOpenFolder;
    QString lastTextInitial;
    QString lastSaveFolder;
    QString lastSaveFileName;

    void error(QWidget *, const QString &text) override { shown.append({"error", text}); }
    void warning(QWidget *, const QString &text) override { shown.append({"warning", text}); }
    void information(QWidget *, const QString &text) override { shown.append({"information", text}); }
    Answer confirmYesNo(QWidget *, const QString &text) override
    {
        shown.append({"confirm", text});
        return answers.isEmpty() ? Answer::No : answers.takeFirst();
    }
    Answer confirmYesNoCancel(QWidget *, const QString &text) override
    {
        shown.append({"confirm3", text});
        return answers.isEmpty() ? Answer::Cancel : answers.takeFirst();
    }
    QString saveFileName(QWidget *, const QString &title, const QString &folder, const QString &fileName,
                         const QString &) override
    {
        shown.append({"save", title});
        lastSaveFolder = folder;
        lastSaveFileName = fileName;
        return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
    }

    QString openFileName(QWidget *, const QString &title, const QString &folder, const QString &) override
    {
        shown.append({"open", title});
        lastOpenFolder = folder;
        return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
    }
    std::optional<QString> askText(QWidget *, const QString &, const QString &label, const QString &initial) override
    {
        shown.append({"text", label});
        lastTextInitial = initial;
        return textAnswers.isEmpty() ? std::nullopt : textAnswers.takeFirst();
    }

    QStringList texts() const
    {
        QStringList out;
        for (const auto &s : shown)
            out << s.text;
        return out;
    }
    QStringList errors() const
    {
        QStringList out;
        for (const auto &s : shown)
            if (s.kind == "error")
                out << s.text;
        return out;
    }
};
