#pragma once
#include <QUrl>
#include <functional>

// Opens web links with the system's default handler, without waiting. Tests replace the handler.
namespace LinkOpener {
void open(const QUrl &url);
void setHandler(std::function<void(const QUrl &)> handler); // an empty handler restores the system's
}
