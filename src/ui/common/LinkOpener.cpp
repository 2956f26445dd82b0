#include "ui/common/LinkOpener.h"

#include <QDesktopServices>

namespace LinkOpener {

namespace {
std::function<void(const QUrl &)> &handler()
{
    static std::function<void(const QUrl &)> h;
    return h;
}
}

void open(const QUrl &url)
{
    if (handler())
        handler()(url);
    else
        QDesktopServices::openUrl(url);
}

void setHandler(std::function<void(const QUrl &)> h)
{
    handler() = std::move(h);
}

}
