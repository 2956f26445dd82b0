#pragma once
#include "ConfigurationImage.h"
#include "core/common/Result.h"
#include <QString>

namespace XmlChildren {
struct LoadedFile;
}

// Turns a configuration's ParGen.xml, DALI_Access.xml and DALI2_Access.xml into the configuration image
// bank.bin. A missing file leaves its part of the image at the reset content; a file that is not
// well-formed XML, a DALI2_Access.xml without its DALI2_Access root or its DALI2_SetAccess_Rules section,
// and an enabled input-device rule without NumBytes stop the build.
//
// Beyond the room of the tables: only the first 256 enabled Set Access rules and the first 255 function
// rules are taken; the rest are ignored entirely (no record, no part in the rule count or send length).
// A name of station longer than its 16-byte field is cut to 16 bytes.
namespace ImageBuilder {

inline constexpr quint16 ApplicationPort = 5000;
inline constexpr quint32 ReceiveLength = 132;
inline constexpr int MaxFunctionRules = ConfigurationImage::FunctionCount - 1;

Result<ConfigurationImage> build(const QString &parGenPath, const QString &daliAccessPath,
                                 const QString &dali2AccessPath);
// The same from files already loaded.
Result<ConfigurationImage> build(const XmlChildren::LoadedFile &parGen, const XmlChildren::LoadedFile &daliAccess,
                                 const XmlChildren::LoadedFile &dali2Access);

// Builds from configFolder's three files and writes configFolder/bin/bank.bin atomically, creating bin
// when it is missing. On any error the earlier bank.bin is left as it was. A link (bin or bank.bin) that
// leads out of configFolder is not written through.
Status writeImage(const QString &configFolder);

// The same, written to outputPath instead (its folder must exist); refused when outputPath is one of
// the three files it is built from.
Status writeImage(const QString &configFolder, const QString &outputPath);

}
