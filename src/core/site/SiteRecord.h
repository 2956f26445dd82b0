#pragma once
#include "core/common/Result.h"
#include "core/site/SiteCommissioner.h"
#include "core/site/SitePlan.h"

#include <QDateTime>
#include <QFile>
#include <QList>
#include <QString>

class StringTable;

// The record of a site's commissioning, to keep and to hand over: one CSV, one JSON and one HTML page
// with the same lines. The CSV grows line by line as the devices finish, so that a run that is killed
// leaves what was done; at the end the three files are written whole, each replacing atomically.
struct SiteRecordEntry {
    QString configuration;
    QString mac; // empty: no device
    QString typeOfStation;
    QString nameBefore, ipBefore, maskBefore, gatewayBefore;
    QString nameAfter, ipAfter, maskAfter, gatewayAfter;
    QString result;     // the keyword of SiteCommissioner::resultKeyword
    QString resultText; // in the user's language
    QString answer;     // the device's own answer, as the user reads it
    QDateTime time;
};

class SiteRecord {
public:
    struct Header {
        QString version;
        QString interfaceName;
        QString workspace;
        bool temporary = false;
        QDateTime started;
    };

    // basePath: the files' path without the extension.
    SiteRecord(const QString &basePath, Header header, const StringTable &strings);
    ~SiteRecord();

    // RECORDS/<date-time> beside PROJECTS, made unique when a record of that second exists.
    static QString defaultBase(const QString &workspace, const QDateTime &when);
    // A path given with one of the record's extensions stands for the three files.
    static QString baseOf(const QString &path);

    static SiteRecordEntry entry(const SitePlan &plan, const SiteOutcome &outcome, const StringTable &strings);

    // Makes the folder and starts the CSV with its header line.
    Status begin();
    // One line more, on disk at once.
    Status add(const SiteRecordEntry &entry);
    // The three files whole, each written to a temporary file and renamed over its place.
    Status finish(const QDateTime &finished);

    QString csvPath() const { return m_base + QStringLiteral(".csv"); }
    QString jsonPath() const { return m_base + QStringLiteral(".json"); }
    QString htmlPath() const { return m_base + QStringLiteral(".html"); }
    const QList<SiteRecordEntry> &entries() const { return m_entries; }

    QByteArray csv() const;
    static QByteArray csvHeader();
    static QByteArray csvLine(const SiteRecordEntry &entry, const QString &version);
    QByteArray json(const QDateTime &finished) const;
    QByteArray html(const QDateTime &finished) const;

    struct Totals {
        int verified = 0, alreadyRight = 0, failed = 0, noDevice = 0, all = 0;
    };
    static Totals totals(const QList<SiteRecordEntry> &entries);

private:
    QString m_base;
    Header m_header;
    const StringTable &m_strings;
    QList<SiteRecordEntry> m_entries;
    QFile m_journal;
};
