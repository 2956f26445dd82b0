#include "core/site/SiteRecord.h"

#include "core/files/FileWriter.h"
#include "core/text/StringTable.h"
#include "core/discovery/DcpTexts.h"
#include "core/site/SiteTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const char *const Columns[] = {"configuration", "mac", "type_of_station", "name_before", "ip_before", "mask_before",
                               "gateway_before", "name_after", "ip_after", "mask_after", "gateway_after", "result",
                               "answer", "time", "version"};

// A spreadsheet takes a cell that begins with = + - @ (or a tab or carriage return before them) for a
// formula. The type of station and the device's answer come from the network, so such a cell is kept as
// text by a leading apostrophe, as spreadsheets themselves write text of that kind.
QString csvField(const QString &cell)
{
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    const QString value = !cell.isEmpty() && formulaStarts.contains(cell.front()) ? QLatin1Char('\'') + cell : cell;
    if (!value.contains(QLatin1Char(',')) && !value.contains(QLatin1Char('"')) && !value.contains(QLatin1Char('\n'))
        && !value.contains(QLatin1Char('\r')))
        return value;
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString timeText(const QDateTime &t)
{
    return t.isValid() ? t.toOffsetFromUtc(t.offsetFromUtc()).toString(Qt::ISODate) : QString();
}

QStringList values(const SiteRecordEntry &e, const QString &version)
{
    return {e.configuration, e.mac, e.typeOfStation, e.nameBefore, e.ipBefore, e.maskBefore, e.gatewayBefore,
            e.nameAfter, e.ipAfter, e.maskAfter, e.gatewayAfter, e.result, e.answer, timeText(e.time), version};
}

void fillAddress(const Dcp::Device &d, QString &ip, QString &mask, QString &gateway)
{
    if (!d.hasIp)
        return;
    ip = Dcp::ipText(d.ip);
    mask = Dcp::ipText(d.mask);
    gateway = Dcp::ipText(d.gateway);
}

QString esc(const QString &text)
{
    return text.toHtmlEscaped();
}

}

SiteRecord::SiteRecord(const QString &basePath, Header header, const StringTable &strings)
    : m_base(basePath)
    , m_header(std::move(header))
    , m_strings(strings)
{
}

SiteRecord::~SiteRecord() = default;

QString SiteRecord::defaultBase(const QString &workspace, const QDateTime &when)
{
    const QDir records(QDir(workspace).filePath(QStringLiteral("RECORDS")));
    const QString stamp = when.toString(QStringLiteral("yyyy-MM-dd_HHmmss"));
    QString base = records.filePath(stamp);
    for (int n = 2; QFileInfo::exists(base + QStringLiteral(".csv")); ++n)
        base = records.filePath(stamp + QStringLiteral("-%1").arg(n));
    return base;
}

QString SiteRecord::baseOf(const QString &path)
{
    for (const char *ext : {".csv", ".json", ".html"})
        if (path.endsWith(QLatin1String(ext), Qt::CaseInsensitive))
            return path.left(path.size() - int(qstrlen(ext)));
    return path;
}

SiteRecordEntry SiteRecord::entry(const SitePlan &plan, const SiteOutcome &o, const StringTable &strings)
{
    SiteRecordEntry e;
    const SitePair &pair = plan.pairs[o.pair];
    e.configuration = plan.configurations[pair.configuration].name;
    e.result = SiteCommissioner::resultKeyword(o.result);
    e.time = o.finished;
    if (pair.device) {
        e.mac = Dcp::macText(o.before.mac);
        e.typeOfStation = o.before.typeOfStation;
        e.nameBefore = o.before.nameOfStation;
        fillAddress(o.before, e.ipBefore, e.maskBefore, e.gatewayBefore);
        e.nameAfter = o.after.nameOfStation;
        fillAddress(o.after, e.ipAfter, e.maskAfter, e.gatewayAfter);
    }
    switch (o.result) {
    case SiteOutcome::Result::AlreadyRight: e.resultText = strings.at(SiteTexts::AlreadyRight); break;
    case SiteOutcome::Result::Verified:
        e.resultText = strings.at(SiteTexts::Verified);
        e.answer = strings.at(DcpTexts::SetDone);
        break;
    case SiteOutcome::Result::Refused:
        e.answer = DcpTexts::blockError(o.blockError, strings);
        e.resultText = strings.at(SiteTexts::Refused).arg(e.answer);
        break;
    case SiteOutcome::Result::NoAnswer:
        e.answer = strings.at(DcpTexts::NoAnswer);
        e.resultText = strings.at(SiteTexts::NoAnswer);
        break;
    case SiteOutcome::Result::NotVerified: {
        const QString holds = o.after.nameOfStation + QLatin1Char(' ')
                              + (o.after.hasIp ? Dcp::ipText(o.after.ip) + QLatin1Char('/') + Dcp::ipText(o.after.mask)
                                               : QStringLiteral("-"));
        e.answer = o.after.mac == o.before.mac && o.after.nameOfStation == plan.configurations[pair.configuration].nameOfStation
                       ? holds
                       : strings.at(DcpTexts::NotFoundAfterSet);
        e.resultText = strings.at(SiteTexts::NotVerified).arg(e.answer);
        break;
    }
    case SiteOutcome::Result::Stopped: e.resultText = strings.at(SiteTexts::Stopped); break;
    case SiteOutcome::Result::NoDevice: e.resultText = strings.at(SiteTexts::NoDevice); break;
    case SiteOutcome::Result::LinkFailed: e.resultText = strings.at(DcpTexts::NoAnswer); break;
    }
    return e;
}

QByteArray SiteRecord::csvHeader()
{
    QStringList heads;
    for (const char *c : Columns)
        heads << QString::fromLatin1(c);
    return heads.join(QLatin1Char(',')).toUtf8() + "\r\n";
}

QByteArray SiteRecord::csvLine(const SiteRecordEntry &entry, const QString &version)
{
    QStringList fields;
    for (const QString &v : values(entry, version))
        fields << csvField(v);
    return fields.join(QLatin1Char(',')).toUtf8() + "\r\n";
}

QByteArray SiteRecord::csv() const
{
    QByteArray out = csvHeader();
    for (const SiteRecordEntry &e : m_entries)
        out += csvLine(e, m_header.version);
    return out;
}

SiteRecord::Totals SiteRecord::totals(const QList<SiteRecordEntry> &entries)
{
    Totals t;
    for (const SiteRecordEntry &e : entries) {
        ++t.all;
        if (e.result == QLatin1String("verified"))
            ++t.verified;
        else if (e.result == QLatin1String("already-right"))
            ++t.alreadyRight;
        else if (e.result == QLatin1String("no-device"))
            ++t.noDevice;
        else
            ++t.failed;
    }
    return t;
}

QByteArray SiteRecord::json(const QDateTime &finished) const
{
    QJsonArray devices;
    for (const SiteRecordEntry &e : m_entries) {
        const QStringList v = values(e, m_header.version);
        QJsonObject o;
        for (int i = 0; i + 1 < int(std::size(Columns)); ++i)
            o.insert(QString::fromLatin1(Columns[i]), v[i]);
        devices.append(o);
    }
    const Totals t = totals(m_entries);
    const QJsonObject doc {
        {"program", "tessora-cli"},
        {"version", m_header.version},
        {"interface", m_header.interfaceName},
        {"workspace", QDir::toNativeSeparators(m_header.workspace)},
        {"storage", m_header.temporary ? "temporary" : "permanent"},
        {"started", timeText(m_header.started)},
        {"finished", timeText(finished)},
        {"totals", QJsonObject {{"configurations", t.all}, {"verified", t.verified}, {"alreadyRight", t.alreadyRight},
                                {"failed", t.failed}, {"noDevice", t.noDevice}}},
        {"devices", devices},
    };
    return QJsonDocument(doc).toJson(QJsonDocument::Indented);
}

QByteArray SiteRecord::html(const QDateTime &finished) const
{
    const Totals t = totals(m_entries);
    const QString title = m_strings.at(SiteTexts::RecordTitle);
    QString h;
    h += QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>") + esc(title)
         + QStringLiteral("</title>\n<style>\nbody{font-family:sans-serif;font-size:10pt}\n"
                          "table{border-collapse:collapse}\ntd,th{border:1px solid #888;padding:2px 6px;text-align:left}\n"
                          "th{background:#eee}\ntr.failed td{background:#fdd}\n</style>\n</head>\n<body>\n<h1>")
         + esc(title) + QStringLiteral("</h1>\n<p>")
         + esc(m_strings.at(SiteTexts::ProgramVersion)
                   .arg(m_header.version, timeText(m_header.started), timeText(finished)))
         + QStringLiteral("<br>") + esc(QDir::toNativeSeparators(m_header.workspace)) + QStringLiteral(" &middot; ")
         + esc(m_header.interfaceName) + QStringLiteral("</p>\n<p><strong>")
         + esc(m_strings.at(SiteTexts::Totals).arg(t.verified).arg(t.alreadyRight).arg(t.failed).arg(t.noDevice).arg(t.all))
         + QStringLiteral("</strong></p>\n<table>\n<tr>");
    for (int column : {SiteTexts::ColumnConfiguration, SiteTexts::ColumnMac, SiteTexts::ColumnType,
                       SiteTexts::ColumnNameBefore, SiteTexts::ColumnAddressBefore, SiteTexts::ColumnNameAfter,
                       SiteTexts::ColumnAddressAfter, SiteTexts::ColumnResult, SiteTexts::ColumnAnswer,
                       SiteTexts::ColumnTime})
        h += QStringLiteral("<th>") + esc(m_strings.at(column)) + QStringLiteral("</th>");
    h += QStringLiteral("</tr>\n");
    const auto address = [](const QString &ip, const QString &mask, const QString &gateway) {
        if (ip.isEmpty())
            return QString();
        return ip + QLatin1Char('/') + mask + (gateway.isEmpty() || gateway == QLatin1String("0.0.0.0")
                                                   ? QString()
                                                   : QStringLiteral(" gw ") + gateway);
    };
    for (const SiteRecordEntry &e : m_entries) {
        const bool good = e.result == QLatin1String("verified") || e.result == QLatin1String("already-right")
                          || e.result == QLatin1String("no-device");
        h += good ? QStringLiteral("<tr>") : QStringLiteral("<tr class=\"failed\">");
        for (const QString &cell : {e.configuration, e.mac, e.typeOfStation, e.nameBefore,
                                    address(e.ipBefore, e.maskBefore, e.gatewayBefore), e.nameAfter,
                                    address(e.ipAfter, e.maskAfter, e.gatewayAfter), e.resultText, e.answer,
                                    timeText(e.time)})
            h += QStringLiteral("<td>") + esc(cell) + QStringLiteral("</td>");
        h += QStringLiteral("</tr>\n");
    }
    h += QStringLiteral("</table>\n</body>\n</html>\n");
    return h.toUtf8();
}

Status SiteRecord::begin()
{
    const QString folder = QFileInfo(csvPath()).absolutePath();
    if (!QDir().mkpath(folder))
        return Status::failure(m_strings.at(SiteTexts::RecordFailed).arg(QDir::toNativeSeparators(folder)));
    m_journal.setFileName(csvPath());
    // A record is never written over another one.
    if (!m_journal.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return Status::failure(m_strings.at(SiteTexts::RecordFailed)
                                   .arg(QDir::toNativeSeparators(csvPath()) + QStringLiteral(": ") + m_journal.errorString()));
    return FileWriter::writeAll(m_journal, csvHeader(), csvPath()).ok() && m_journal.flush()
               ? Status()
               : Status::failure(m_strings.at(SiteTexts::RecordFailed).arg(m_journal.errorString()));
}

Status SiteRecord::add(const SiteRecordEntry &entry)
{
    m_entries.append(entry);
    if (!m_journal.isOpen())
        return Status::failure(m_strings.at(SiteTexts::RecordFailed).arg(QDir::toNativeSeparators(csvPath())));
    const Status s = FileWriter::writeAll(m_journal, csvLine(entry, m_header.version), csvPath());
    if (!s || !m_journal.flush())
        return Status::failure(m_strings.at(SiteTexts::RecordFailed).arg(s ? m_journal.errorString() : s.error()));
    return {};
}

Status SiteRecord::finish(const QDateTime &finished)
{
    // Closed first: Windows does not rename over a file that is open.
    m_journal.close();
    for (const auto &[path, bytes] : {std::pair {jsonPath(), json(finished)}, std::pair {htmlPath(), html(finished)},
                                      std::pair {csvPath(), csv()}}) {
        const Status s = FileWriter::writeAtomically(path, bytes);
        if (!s)
            return Status::failure(m_strings.at(SiteTexts::RecordFailed).arg(s.error()));
    }
    return {};
}
