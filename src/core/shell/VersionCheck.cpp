#include "core/shell/VersionCheck.h"

#include "ProductSettings.h"
#include "core/text/TextRules.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrlQuery>

VersionCheck::VersionCheck(QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
{
    m_server.setScheme(QString::fromUtf8(ProductSettings::VersionServerScheme));
    m_server.setHost(QString::fromUtf8(ProductSettings::VersionServerHost));
}

QUrl VersionCheck::queryUrl(const QString &softwareCode) const
{
    QUrl url = m_server;
    url.setPath(QStringLiteral("/home/download/GetversionSW.asp"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("nomesw"), softwareCode);
    url.setQuery(query);
    return url;
}

QUrl VersionCheck::downloadPage() const
{
    QUrl url = m_server;
    url.setPath(QStringLiteral("/Home/download/download.asp"));
    url.setFragment(QStringLiteral("GX30517"));
    return url;
}

void VersionCheck::Check_Version(const QString &softwareCode, const QString &localVersion, QObject *context,
                           std::function<void(bool)> done)
{
    QNetworkRequest req(queryUrl(softwareCode));
    // A redirect is a failure, not a second request somewhere else.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    req.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    req.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    req.setTransferTimeout(m_timeoutMs);

    QNetworkReply *reply = m_manager->get(req);
    QPointer<QObject> guard(context);
    // Queued: the reply is not ended from inside the destruction of the caller's object.
    if (context)
        connect(context, &QObject::destroyed, reply, &QNetworkReply::abort, Qt::QueuedConnection);

    // The transfer time-out only counts silence; the deadline also ends a server that trickles.
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    deadline->start(m_timeoutMs);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > MaxReplyBytes)
            reply->abort();
    });

    connect(reply, &QNetworkReply::finished, this, [reply, guard, localVersion, done = std::move(done)]() {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        QString body;
        if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300)
            body = QString::fromUtf8(reply->read(MaxReplyBytes));
        if (guard)
            done(replyNamesNewer(body, localVersion));
    });
}

int VersionCheck::Conv_Version(const QString &Ver_str)
{
    const qsizetype blank = Ver_str.indexOf(u' ');
    const QString t = TextRules::trim(blank < 0 ? Ver_str : Ver_str.mid(blank + 1));
    if (t.size() < 5)
        return -1;
    const QString digits = QString(t[0]) + t.mid(2, 3);
    const auto value = TextRules::parseInteger(digits);
    return value ? int(*value) : -1;
}

bool VersionCheck::replyNamesNewer(const QString &reply, const QString &localVersion)
{
    const QString trimmed = TextRules::trim(reply);
    const QString r = trimmed.toUpper();
    if (r.isEmpty() || r == QLatin1String("VER. 0.000"))
        return false;
    const int local = Conv_Version(localVersion);
    const int remote = Conv_Version(trimmed);
    return local != -1 && remote != -1 && local < remote;
}
