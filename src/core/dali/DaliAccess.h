#pragma once
#include "core/common/Result.h"

#include <QDomDocument>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

namespace XmlChildren {
struct LoadedFile;
}

// DALI_Access.xml: which of the 64 DALI short addresses the gateway serves, with three options each.

inline constexpr const char *DimmingNormal = "Normal";
inline constexpr const char *DimmingStartBreak = "Start Break";
inline constexpr const char *RecallNone = "None";
inline constexpr const char *RecallMinMax = "Recall Min-Max Level for Switch";
inline constexpr const char *RecallOldValue = "Recall Old Value Level for Switch";

struct DaliDeviceEntry {
    bool Selected = false;
    QString DimmingMode = QString::fromLatin1(DimmingNormal);
    bool MinMaxValue = false;
    QString RecallLevel = QString::fromLatin1(RecallNone);

    bool operator==(const DaliDeviceEntry &) const = default;
};

// The 8 bytes of PROFINET output data that a selected device owns.
struct DeviceDataBlock {
    static constexpr int Size = 8;
    int address = 0;   // DALI short address of the device
    int firstByte = 0; // 8k for the k-th selected device
    int lastByte() const { return firstByte + Size - 1; }

    bool operator==(const DeviceDataBlock &) const = default;
};

struct DaliDeviceSelection {
    static constexpr int DeviceCount = 64;
    std::array<DaliDeviceEntry, DeviceCount> devices{};

    int selectedCount() const;
    // One block per selected device, in ascending address order, without gaps.
    QList<DeviceDataBlock> dataBlocks() const;
    // Every entry set to the same initial values.
    static DaliDeviceSelection filledWith(const DaliDeviceEntry &entry);

    bool operator==(const DaliDeviceSelection &) const = default;
};

namespace DaliAccess {

inline constexpr const char *FileName = "DALI_Access.xml";
inline constexpr const char *RootName = "DALI_Access";

// "DALI_ID_DEVICE_7", "DALI_ID_DEVICE_7_MIN_MAN_VALUE", ... (no leading zeros; MAN, not MAX).
QString deviceElementName(int address);
QString minMaxElementName(int address);
QString recallLevelElementName(int address);
QString dimmingModeElementName(int address);

// Only the two recall texts are kept, exactly; every other text is "None".
QString checkRecallLevel(const QString &text);

// The dialog does not read the dimming mode (it keeps the caller's); the image builder does.
enum class Reader { Dialog, ImageBuilder };

// Starts from initial. Selected comes from the file alone ("1" only; anything else or missing: not
// selected). The min-max and recall options are taken when their element is present and otherwise keep
// the initial value; the image builder also takes "Start Break" for the dimming mode. A missing file
// gives initial with no device selected; an unreadable or not well-formed file fails.
Result<DaliDeviceSelection> read(const QString &path, Reader reader, const DaliDeviceSelection &initial);

// The same reading of a file already loaded.
DaliDeviceSelection selection(const XmlChildren::LoadedFile &file, Reader reader, const DaliDeviceSelection &initial);

// The image builder's start: not selected, "Normal", no, "None".
Result<DaliDeviceSelection> readForImage(const QString &path);
DaliDeviceSelection imageSelection(const XmlChildren::LoadedFile &file);

// The 64 device element names, then the min-max, recall-level and dimming-mode names of every device.
const QStringList &elementNames();

// Root DALI_Access with 192 elements (device, min-max, recall for 0..63), then the version comment.
QDomDocument toDocument(const DaliDeviceSelection &selection);
Status write(const QString &path, const DaliDeviceSelection &selection);

}
