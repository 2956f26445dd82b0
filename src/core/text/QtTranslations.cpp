#include "QtTranslations.h"

#include <QCoreApplication>
#include <QTranslator>

QtTranslations::QtTranslations() = default;

QtTranslations::~QtTranslations()
{
    remove();
}

void QtTranslations::remove()
{
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
    m_translator.reset();
}

bool QtTranslations::apply(const QLocale &locale, const QStringList &folders)
{
    remove();
    if (locale.language() == QLocale::English)
        return false;
    for (const QString &folder : folders) {
        if (folder.isEmpty())
            continue;
        auto translator = std::make_unique<QTranslator>();
        // Tries the language with its region first, then the language alone (qtbase_de.qm for de_DE).
        if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(translator.get());
            m_translator = std::move(translator);
            return true;
        }
    }
    return false;
}

QString QtTranslations::installedFile() const
{
    return m_translator ? m_translator->filePath() : QString();
}
