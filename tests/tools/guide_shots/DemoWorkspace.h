#pragma once
#include <QJsonArray>
#include <QString>

// The demonstration configuration the guide's pictures show, in a fresh workspace, and the gateways the
// search window finds on the test link.
namespace DemoWorkspace {

inline constexpr const char *ConfigurationName = "Hall-A";

// Makes PROJECTS/Hall-A (communication settings, six DALI devices, two input-device rules with their
// function chain) and a second, empty configuration; false with the reason when a file cannot be written.
bool create(const QString &workspace, QString &why);

// Gateways as the test responder takes them: one fresh from the factory, Hall-A's and another hall's.
QJsonArray devices();

}
