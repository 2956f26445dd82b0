#include "ConfigCheck.h"
#include "ReviewText.h"

#include "core/comm/AddressRules.h"
#include "core/comm/OutputBytes.h"
#include "core/comm/ParGen.h"
#include "core/comm/ParGenRules.h"
#include "core/comm/StationName.h"
#include "core/files/FileReader.h"
#include "core/text/StringTable.h"
#include "core/text/TextRules.h"
#include "core/dali/Dali2Access.h"
#include "core/dali/Dali2RuleCheck.h"
#include "core/dali/DaliAccess.h"
#include "core/dali/XmlChildren.h"
#include "core/gsdml/GsdmlDocument.h"
#include "core/image/ImageBuilder.h"
#include "core/review/ImageValues.h"

#include <QDir>
#include <algorithm>
#include <functional>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace ConfigCheck {

namespace {

class Checker {
public:
    Checker(const QString &folder, const StringTable &strings, const QLocale &locale)
        : m_dir(folder), m_strings(strings), m_locale(locale), m_parGen{path(ParGen::FileName), {}},
          m_daliAccess{path(DaliAccess::FileName), {}}, m_dali2Access{path(Dali2Access::FileName), {}}
    {
    }

    // Each file is read once, for every check that looks at it.
    QList<Problem> run()
    {
        const bool parGen = checkParGen();
        if (present(DaliAccess::FileName, QStringLiteral("the DALI devices have never been saved")))
            load(DaliAccess::FileName, m_daliAccess);
        checkRules();
        // The rest needs every file that is there to be usable: the readers below fail on the same faults.
        if (m_usable) {
            checkInputData(parGen);
            checkImage();
        }
        return m_problems;
    }

private:
    QString path(const char *file) const { return m_dir.filePath(QString::fromLatin1(file)); }
    // A dangling or looping link is there: the reader then says that it cannot be read.
    bool exists(const char *file) const { return FileReader::isPresent(path(file)); }

    void add(Kind kind, const char *file, const QString &message, int number = 0, int row = 0)
    {
        m_problems.append({kind, QString::fromLatin1(file), message, number, row});
    }

    bool present(const char *file, const QString &why)
    {
        if (exists(file))
            return true;
        add(Kind::MissingFile, file, QStringLiteral("The file is missing: %1").arg(why));
        return false;
    }

    bool readable(const char *file, const Status &status)
    {
        if (status)
            return true;
        add(Kind::UnreadableFile, file, status.error());
        m_usable = false;
        return false;
    }

    bool load(const char *file, XmlChildren::LoadedFile &into)
    {
        Result<XmlChildren::LoadedFile> loaded = XmlChildren::load(path(file));
        if (!readable(file, loaded.status()))
            return false;
        into = std::move(loaded.value());
        return true;
    }

    bool checkParGen()
    {
        const char *file = ParGen::FileName;
        if (!present(file, QStringLiteral("the communication settings have never been saved")))
            return false;
        if (!load(file, m_parGen))
            return false;
        const ParGen::RawValues raw = ParGen::rawValues(m_parGen);
        if (std::all_of(raw.texts.begin(), raw.texts.end(), [](const auto &t) { return !t; })) {
            add(Kind::Structure, file,
                QStringLiteral("The file holds none of the communication settings (its first node must be the %1 "
                               "element holding them): every value reads as its default")
                    .arg(QLatin1String(ParGen::RootName)));
        }
        ParGenFields fields = ParGen::dialogValues(raw);
        m_dali2 = ParGen::gsdmlValues(raw).daliEnableDali2;
        // The window always shows the one port PROFINET uses; the file is judged as it stands.
        fields.port = raw.text(ParGen::Key::PROFINET_PORT).value_or(fields.port);
        const QList<int> failures = ParGenRules::failures(fields);
        for (int number : failures)
            add(Kind::ValueRule, file, m_strings.at(number), number);
        if (const AddressRules::Fault fault = AddressRules::check(fields); fault != AddressRules::Fault::None)
            add(Kind::AddressRule, file, AddressRules::faultText(fault, m_strings), AddressRules::textNumber(fault));
        checkBlanksBeforeNumbers(raw, failures);
        if (const StationName::Fault fault = StationName::check(fields.nameOfStation);
            fault != StationName::Fault::None)
            add(Kind::NameOfStation, file,
                m_strings.at(StationName::WarningIntro) + QLatin1Char(' ') + StationName::faultText(fault, m_strings),
                StationName::WarningIntro);
        return true;
    }

    // The window shows a number with blanks before it as that number and saves it so; the image builder
    // reads no blanks and takes its fallback until then. Reported where the two numbers differ, for the
    // fields whose value rule passes (a failing one is reported by its rule).
    void checkBlanksBeforeNumbers(const ParGen::RawValues &raw, const QList<int> &failures)
    {
        using ParGen::Key;
        const ParGenBuildValues built = ParGen::buildValues(raw);
        const auto check = [&](Key key, int rule, qint64 image, quint64 mask) {
            const std::optional<QString> &stored = raw.text(key);
            if (!stored || stored->isEmpty() || stored->at(0).unicode() > 0x20 || failures.contains(rule))
                return;
            const std::optional<qint64> shown = TextRules::parseIntegerAfterBlanks(*stored);
            if (!shown || (quint64(*shown) & mask) == quint64(image))
                return;
            add(Kind::BlanksBeforeNumber, ParGen::FileName,
                QStringLiteral("%1 holds \"%2\", a number with blanks before it: the communication settings window "
                               "shows %3, but the image is built with %4 until the window saves the file")
                    .arg(ParGen::keyName(key), *stored)
                    .arg(*shown)
                    .arg(image));
        };
        for (int i = 0; i < 4; ++i) {
            check(Key(int(Key::PROFINET_IP1) + i), 540 + i, built.ip[size_t(i)], 0xFF);
            check(Key(int(Key::PROFINET_SM1) + i), 544 + i, built.subnetMask[size_t(i)], 0xFF);
        }
        // Octets of a gateway the image does not use (all 255 there) are not read.
        if (built.gatewayInUse)
            for (int i = 0; i < 4; ++i)
                check(Key(int(Key::PROFINET_GAT1) + i), 548 + i, built.gateway[size_t(i)], 0xFF);
        check(Key::DALI_CONSOLE_PORT, 466, built.daliConsolePort, 0xFFFF);
    }

    // Rows past the table's room, and rows below the first empty one, are shown or taken by one reader
    // and not by another: the window drops them at its next save, the image builder may take them.
    void checkRows(const XmlTree::Element *section, const QString &page, int capacity, int firstEmpty,
                   const std::function<bool(int)> &holdsSomething)
    {
        const int count = section ? int(section->children().size()) : 0;
        if (count > capacity)
            add(Kind::PastCapacity, Dali2Access::FileName,
                QStringLiteral("%1 rows %2 to %3 are past the table's %4 rows: the DALI Access window does not "
                               "show them and drops them when it saves")
                    .arg(page).arg(capacity + 1).arg(count).arg(capacity),
                0, capacity + 1);
        for (int i = firstEmpty + 1; i < qMin(count, capacity); ++i)
            if (holdsSomething(i))
                add(Kind::DroppedRow, Dali2Access::FileName,
                    QStringLiteral("%1 row %2 follows the empty row %3: the DALI Access window neither checks "
                                   "nor saves it")
                        .arg(page).arg(i + 1).arg(firstEmpty + 1),
                    0, i + 1);
    }

    void checkRules()
    {
        const char *file = Dali2Access::FileName;
        if (!present(file, QStringLiteral("the DALI-2 rules have never been saved")))
            return;
        if (!load(file, m_dali2Access) || !m_dali2Access.doc)
            return;
        const XmlTree::Document &doc = *m_dali2Access.doc;
        const XmlTree::Element *root = doc.topLevelElement(QLatin1String(Dali2Access::RootName));
        const XmlTree::Element *setAccess = root ? root->child(QLatin1String(Dali2Access::SetAccessSection)) : nullptr;
        const XmlTree::Element *functions = root ? root->child(QLatin1String(Dali2Access::FunctionsSection)) : nullptr;
        if (!setAccess) {
            add(Kind::Structure, file,
                QStringLiteral("The file has no %1 element with a %2 section: the output byte count and the image "
                               "cannot be made")
                    .arg(QLatin1String(Dali2Access::RootName), QLatin1String(Dali2Access::SetAccessSection)));
            m_usable = false;
        }
        const Dali2Rules t = Dali2Access::dialogRules(doc);
        for (const RuleFailure &f : Dali2RuleCheck::allFailures(t, m_locale))
            add(Kind::RuleCheck, file, Dali2RuleCheck::messageText(m_strings.at(f.message), f), f.message, f.row());

        const int functionRules = Dali2RuleCheck::functionRuleCount(t.functions);
        checkRows(functions, m_strings.at(2557), Dali2Access::MaxFunctionRules, functionRules, [&](int i) {
            return t.functions.at(i) != FunctionRule{};
        });
        const int setAccessRules = Dali2RuleCheck::setAccessRowCount(t.setAccess);
        checkRows(setAccess, m_strings.at(2556), Dali2Access::MaxSetAccessRules, setAccessRules, [&](int i) {
            return t.setAccess.at(i) != SetAccessRule{};
        });
        for (const ImageValues::Finding &f : ImageValues::notHeld(doc, m_strings))
            add(Kind::ValueNotHeld, file, f.message, 0, f.row);
    }

    // The input data length the GSDML writer would declare: without the communication settings 0.
    void checkInputData(bool parGen)
    {
        int bytes = 0;
        if (parGen) {
            const Result<int> count = Count_Output_Bytes(m_daliAccess, m_dali2Access, m_dali2);
            if (!count)
                return; // reported above as the file it comes from
            bytes = count.value();
        }
        // Only the input-device rules reach past the limit: 64 devices take 520 bytes at most.
        if (bytes > GsdmlDocument::MaxInputLength)
            add(Kind::InputPastLimit, Dali2Access::FileName,
                QStringLiteral("The GSDML file would declare %1 bytes of input data (Number Byte Out), more than the "
                               "%2 bytes a PROFINET device can send in one connection: engineering tools refuse it. "
                               "The highest position of an enabled input-device rule decides the length%3")
                    .arg(bytes)
                    .arg(GsdmlDocument::MaxInputLength)
                    .arg(m_dali2 ? QStringLiteral(", and DALI 2 adds 8 bytes") : QString()));
        if (bytes == 0)
            add(Kind::NoInputData, parGen ? DaliAccess::FileName : ParGen::FileName,
                parGen ? QStringLiteral("The GSDML file would declare no input data: no DALI device is selected, no "
                                        "enabled input-device rule has a position and DALI 2 is off")
                       : QStringLiteral("The GSDML file would declare no input data: without the communication "
                                        "settings it declares 0 bytes"));
    }

    void checkImage()
    {
        const Result<ConfigurationImage> image = ImageBuilder::build(m_parGen, m_daliAccess, m_dali2Access);
        if (!image)
            add(Kind::Image, Dali2Access::FileName, QStringLiteral("The image cannot be built: %1").arg(image.error()));
    }

    QDir m_dir;
    const StringTable &m_strings;
    const QLocale &m_locale;
    QList<Problem> m_problems;
    // The three files as read; a missing one has no document.
    XmlChildren::LoadedFile m_parGen;
    XmlChildren::LoadedFile m_daliAccess;
    XmlChildren::LoadedFile m_dali2Access;
    bool m_usable = true;
    bool m_dali2 = false;     // DALI_ENABLE_DALI_2 as the GSDML writer reads it
};

}

QList<Problem> check(const QString &configFolder, const StringTable &strings, const QLocale &locale)
{
    return Checker(configFolder, strings, locale).run();
}

QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::MissingFile: return QStringLiteral("missing-file");
    case Kind::UnreadableFile: return QStringLiteral("unreadable-file");
    case Kind::Structure: return QStringLiteral("structure");
    case Kind::ValueRule: return QStringLiteral("value-rule");
    case Kind::AddressRule: return QStringLiteral("address-rule");
    case Kind::NameOfStation: return QStringLiteral("name-of-station");
    case Kind::RuleCheck: return QStringLiteral("rule-check");
    case Kind::NoInputData: return QStringLiteral("no-input-data");
    case Kind::InputPastLimit: return QStringLiteral("input-past-limit");
    case Kind::DroppedRow: return QStringLiteral("dropped-row");
    case Kind::PastCapacity: return QStringLiteral("past-capacity");
    case Kind::Image: return QStringLiteral("image");
    case Kind::BlanksBeforeNumber: return QStringLiteral("blanks-before-number");
    case Kind::ValueNotHeld: return QStringLiteral("value-not-held");
    }
    return QString();
}

QString line(const Problem &p)
{
    // A message of several lines is one line here; what the files put into it is shown as diff shows it.
    QString message = p.message;
    message.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return ReviewText::escapedControls(p.file + QStringLiteral(": ") + message);
}

QByteArray toJson(const QList<Problem> &problems)
{
    QJsonArray list;
    for (const Problem &p : problems) {
        QJsonObject o{{QStringLiteral("kind"), kindName(p.kind)},
                      {QStringLiteral("file"), p.file},
                      {QStringLiteral("message"), p.message}};
        if (p.stringNumber)
            o.insert(QStringLiteral("string"), p.stringNumber);
        if (p.row)
            o.insert(QStringLiteral("row"), p.row);
        list.append(o);
    }
    return QJsonDocument(list).toJson(QJsonDocument::Indented);
}

}
