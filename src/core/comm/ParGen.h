#pragma once
#include "core/common/Result.h"

#include <QDomDocument>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace XmlChildren {
struct LoadedFile;
}

// ParGen.xml: the gateway's communication parameters. Root Par_Gen with 20 elements in a fixed order,
// then the version comment after the root. Three readers take it, each with its own defaults.
namespace ParGen {

inline constexpr const char *FileName = "ParGen.xml";
inline constexpr const char *RootName = "Par_Gen";
inline constexpr int KeyCount = 20;

// The keys in write order; the value is the key's index.
enum class Key {
    PROFINET_IP1, PROFINET_IP2, PROFINET_IP3, PROFINET_IP4,
    PROFINET_SM1, PROFINET_SM2, PROFINET_SM3, PROFINET_SM4,
    PROFINET_GAT1, PROFINET_GAT2, PROFINET_GAT3, PROFINET_GAT4,
    PROFINET_EN_GAT,
    PROFINET_PORT,
    PROFINET_NAME_STA,
    PROFINET_NB_IN,
    PROFINET_NB_OUT,
    DALI_CONSOLE_PORT,
    DALI_DISABLE_SCAN,
    DALI_ENABLE_DALI_2,
};

// Element name of a key, e.g. "PROFINET_IP1".
QString keyName(Key key);
// The 20 element names in write order.
const QStringList &keyNames();

inline constexpr const char *FixedPort = "34964";
inline constexpr const char *DefaultNameOfStation = "devicename1";

// The raw content of a ParGen.xml: for each key its element text, or nullopt when the element is
// missing (or holds elements instead of text, or the root is not the first top-level node).
struct RawValues {
    bool fileFound = false;
    std::array<std::optional<QString>, KeyCount> texts;
    const std::optional<QString> &text(Key key) const { return texts[size_t(key)]; }
};

// Reads the file as it stands. A missing file is not an error (fileFound false, every key missing);
// a file that cannot be read or is not well-formed XML fails with the reader's message.
Result<RawValues> readRaw(const QString &path);
// The same reading of a file already loaded.
RawValues rawValues(const XmlChildren::LoadedFile &file);

}

// The communication settings dialog's fields, one to one with the file's keys. Texts are kept as typed
// ("007" stays "007"); the three check boxes are flags. Default-constructed: the dialog's defaults.
struct ParGenFields {
    std::array<QString, 4> ip{QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("0"), QStringLiteral("5")};
    std::array<QString, 4> subnetMask{QStringLiteral("255"), QStringLiteral("255"), QStringLiteral("255"),
                                      QStringLiteral("0")};
    std::array<QString, 4> gateway{QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("0"),
                                   QStringLiteral("1")};
    bool gatewayInUse = false;
    QString port = QString::fromLatin1(ParGen::FixedPort);
    QString nameOfStation = QString::fromLatin1(ParGen::DefaultNameOfStation);
    QString nbIn = QStringLiteral("132");
    QString nbOut = QStringLiteral("0");
    QString daliConsolePort = QStringLiteral("10001");
    bool daliDisableScan = false;
    bool daliEnableDali2 = false;

    bool operator==(const ParGenFields &) const = default;
};

// What the image builder takes from the file: numbers already read with its fallbacks, in the widths of
// the image's fields (low-order bits kept). Default-constructed: the builder's fallbacks.
struct ParGenBuildValues {
    bool fileFound = false; // without the file the builder reads no key at all
    std::array<quint8, 4> ip{192, 168, 0, 5};
    std::array<quint8, 4> subnetMask{255, 255, 255, 0};
    std::array<quint8, 4> gateway{192, 168, 0, 1};
    // Reversed test: only "0" or a missing element mean no gateway.
    bool gatewayInUse = false;
    // "devicename1" when the element is missing; an empty element stays empty.
    QString nameOfStation = QString::fromLatin1(ParGen::DefaultNameOfStation);
    quint16 daliConsolePort = 10001;
    bool daliDisableScan = false;
    bool daliEnableDali2 = false;

    bool operator==(const ParGenBuildValues &) const = default;
};

// What the GSDML writer takes from the file.
struct ParGenGsdmlValues {
    bool fileFound = false;
    QString nameOfStation; // empty when the element or the file is missing; used unchanged otherwise
    bool daliEnableDali2 = false;

    bool operator==(const ParGenGsdmlValues &) const = default;
};

namespace ParGen {

// Each reader: a missing file gives its defaults; an unreadable or not well-formed file fails.
Result<ParGenFields> readForDialog(const QString &path);
Result<ParGenBuildValues> readForImage(const QString &path);
Result<ParGenGsdmlValues> readForGsdml(const QString &path);

// The same interpretations over content already read.
ParGenFields dialogValues(const RawValues &raw);
// The text a number field shows for a stored text: a number with blanks before it, without them
// (" 5000" shows 5000); any other text unchanged.
QString shownNumber(const QString &stored);
ParGenBuildValues buildValues(const RawValues &raw);
ParGenGsdmlValues gsdmlValues(const RawValues &raw);

// The whole document: Par_Gen with the 20 elements in order, then the version comment.
QDomDocument toDocument(const ParGenFields &fields);

// Replaces the whole file; nothing of an earlier file (other variants' keys included) is kept.
Status write(const QString &path, const ParGenFields &fields);

}
