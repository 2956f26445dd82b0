#pragma once
#include <QString>
#include <optional>

class QWidget;

// Every message box, confirmation and save-file dialog of the windows goes through this, so that
// the windows can be driven headless with scripted answers.
class Prompts {
public:
    enum class Answer { Yes, No, Cancel };

    virtual ~Prompts() = default;
    virtual void error(QWidget *parent, const QString &text) = 0;
    virtual void warning(QWidget *parent, const QString &text) = 0;
    virtual void information(QWidget *parent, const QString &text) = 0;
    virtual Answer confirmYesNo(QWidget *parent, const QString &text) = 0;
    virtual Answer confirmYesNoCancel(QWidget *parent, const QString &text) = 0;
    // Empty result: the user cancelled. The dialog does not ask before overwriting: the caller asks,
    // about the path it will write.
    virtual QString saveFileName(QWidget *parent, const QString &title, const QString &folder,
                                 const QString &fileName, const QString &filter) = 0;
    // Empty result: the user cancelled. The default cancels, for doubles that need no file.
    virtual QString openFileName(QWidget *parent, const QString &title, const QString &folder, const QString &filter);
    // One line of text, proposed as initial; nullopt: the user cancelled. The default cancels.
    virtual std::optional<QString> askText(QWidget *parent, const QString &title, const QString &label,
                                           const QString &initial);
};

// The real message boxes and the system's save dialog.
class DialogPrompts final : public Prompts {
public:
    // The title of every message box.
    static constexpr const char *MessageTitle = "Tessora";

    void error(QWidget *parent, const QString &text) override;
    void warning(QWidget *parent, const QString &text) override;
    void information(QWidget *parent, const QString &text) override;
    Answer confirmYesNo(QWidget *parent, const QString &text) override;
    Answer confirmYesNoCancel(QWidget *parent, const QString &text) override;
    QString saveFileName(QWidget *parent, const QString &title, const QString &folder, const QString &fileName,
                         const QString &filter) override;
    QString openFileName(QWidget *parent, const QString &title, const QString &folder, const QString &filter) override;
    std::optional<QString> askText(QWidget *parent, const QString &title, const QString &label,
                                   const QString &initial) override;
};
