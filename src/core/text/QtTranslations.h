#pragma once
#include <QLocale>
#include <QStringList>

#include <memory>

class QTranslator;

// Qt's own texts (the buttons of message boxes, the file dialogs, the edit menus of text fields) in
// the language of the string table, from Qt's translation file qtbase_<language>.qm. English is Qt's
// own language and needs no file.
class QtTranslations {
public:
    QtTranslations();
    ~QtTranslations();

    // Installs the translation for locale from the first folder that holds it, in place of the one
    // installed before. English, or a language without a file, leaves Qt's texts in English. True
    // when a translation is installed.
    bool apply(const QLocale &locale, const QStringList &folders);

    // The file of the installed translation; empty when Qt's texts are English.
    QString installedFile() const;

private:
    void remove();

    std::unique_ptr<QTranslator> m_translator;
};
