#pragma once
#include <QUrl>

// The maker's home page, opened from the main window and the About window.
namespace ProductLinks {
QUrl homePage(const QString &softwareCode);
}
