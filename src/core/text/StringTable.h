#pragma once
#include <QString>
#include <QStringList>
#include <QStringView>

// The numbered texts of the user interface, entries 0..2699. Built in English, then overlaid by a
// language file. Entries are only replaced, never inserted or removed.
class StringTable {
public:
    static constexpr int StringTableSize = 2700;

    // Empties the table and appends the built-in English texts in index order.
    void Build_English_Table();

    // Applies one language file over the current entries. False when the file could not be read
    // (the table is then left as it was).
    bool Load_Language_File(const QString &path);

    // Builds the English table, then applies LanguageFolder/LanguageName.lng, falling back to English
    // (languageName becomes "English") when that file does not exist, the name is empty or it would
    // reach outside the folder.
    void Load_Language(const QString &languageFolder, QString &languageName);

    // Applies the lines of an already decoded language file, in file order.
    void applyLanguageText(QStringView text);

    // The built-in English text of one entry; empty outside 0..2699.
    static QString englishText(int number);

    QString at(int number) const;
    void set(int number, const QString &text);
    int size() const { return int(m_entries.size()); }
    const QStringList &entries() const { return m_entries; }

private:
    void applyLine(QStringView line);

    QStringList m_entries;
};
