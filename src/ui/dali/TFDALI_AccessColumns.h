#pragma once
// The columns of the DALI Access window's device table and the texts of its ticked and unticked boxes,
// shared by the window's files.
#include <QString>

namespace TFDALI_AccessColumns {

enum DeviceColumn { DevLabel = 0, DevEnable = 1, DevAddress = 2, DevDimming = 3, DevMinMax = 4, DevRecall = 5 };
inline constexpr int DeviceColumns = 6;

inline const QString Yes = QStringLiteral("Y");
inline const QString No = QStringLiteral("N");

}
