#include "core/shell/ProductLinks.h"

#include "ProductSettings.h"

#include <QUrlQuery>

namespace ProductLinks {

QUrl homePage(const QString &softwareCode)
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(QString::fromUtf8(ProductSettings::HomePageHost));
    url.setPath(QStringLiteral("/HOME/default.asp"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("frompg"), softwareCode);
    url.setQuery(query);
    return url;
}

}
