/*
 * Checks how the options of 64 DALI devices are read from an XML file, written back and turned
 * into data blocks. Tests that read first put their own bytes at the one path shared through
 * m_file, then compare the resulting DaliDeviceSelection with a complete expected one. Two readers
 * are told apart: the dialog's keeps the options it started with where the file is silent and
 * leaves the dimming mode alone, while the image builder's starts from defaults and takes the
 * dimming mode too. The last test needs no file and works on a selection in memory.
 */
#include "TestSupport.h"
#include "core/dali/DaliAccess.h"

#include <QtTest>

using namespace TestSupport;

// Makes the type known to Qt's meta-type system, which the test table needs to hold it as a
// column. The macro has to stand at global scope, ahead of the first use.
Q_DECLARE_METATYPE(DaliDeviceSelection)
Q_DECLARE_METATYPE(DaliAccess::Reader)

namespace {

// Default-built and therefore null; the rows and tests without a file to read hand it to place().
const QByteArray NoFile;

// Wraps the elements in the root element and adds a comment behind it. XML allows a comment after
// the root, so the reader has to cope with one there.
QByteArray doc(const QByteArray &elements)
{
    return "<DALI_Access>" + elements + "</DALI_Access><!--SW_VERSION = 1.301-->";
}

// Nothing is escaped, so name and text must be free of characters such as < and &.
QByteArray el(const QString &name, const QString &text)
{
    return ("<" + name + ">" + text + "</" + name + ">").toUtf8();
}

// An older file: only the 64 device elements.
QByteArray devicesOnly(const QList<int> &selected)
{
    QByteArray xml;
    for (int n = 0; n < 64; ++n)
        xml += el(DaliAccess::deviceElementName(n), selected.contains(n) ? "1" : "0");
    return doc(xml);
}

// What the dialog starts from: options that differ from every file value used below.
DaliDeviceEntry dialogStart()
{
    // The values go by position: Selected, DimmingMode, MinMaxValue, RecallLevel. Selected starts
    // as true so that a reader which failed to clear it would be noticed.
    return DaliDeviceEntry{true, QString::fromLatin1(DimmingStartBreak), true, QString::fromLatin1(RecallOldValue)};
}

}

class TestDaliAccess : public QObject {
    Q_OBJECT

    TestSupport::PlacedFile m_file{QStringLiteral("DALI_Access.xml")};
    // Members are initialised in the order of declaration, so m_file has to stay above this line.
    const QString m_path = m_file.path();

    QString place(const QByteArray &content) { return m_file.place(content); }

private slots:
    // Device numbers count from 0 and go into the name without padding. The MIN_MAN spelling
    // belongs to the file format: read_data() shows that a MIN_MAX element is ignored.
    void elementNames()
    {
        QCOMPARE(DaliAccess::deviceElementName(7), "DALI_ID_DEVICE_7");
        QCOMPARE(DaliAccess::minMaxElementName(0), "DALI_ID_DEVICE_0_MIN_MAN_VALUE");
        QCOMPARE(DaliAccess::recallLevelElementName(63), "DALI_ID_DEVICE_63_RECALL_LEVEL");
        QCOMPARE(DaliAccess::dimmingModeElementName(10), "DALI_ID_DEVICE_10_DIMMING_MODE");
    }

    void read_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<DaliAccess::Reader>("reader");
        QTest::addColumn<DaliDeviceSelection>("expected");

        const auto Dialog = DaliAccess::Reader::Dialog;
        const auto Image = DaliAccess::Reader::ImageBuilder;

        // Whatever the start, a missing file or element leaves a device unselected.
        DaliDeviceSelection unselected = DaliDeviceSelection::filledWith(dialogStart());
        for (DaliDeviceEntry &d : unselected.devices)
            d.Selected = false;
        QTest::newRow("dialog, no file") << NoFile << Dialog << unselected;
        // Device 1 is set in this content, yet the outcome equals that of a missing file: with an
        // XML declaration in front nothing is taken over, and no error is reported.
        QTest::newRow("dialog, declaration first")
            << devicesOnly({1}).prepend("<?xml version=\"1.0\"?>") << Dialog << unselected;

        DaliDeviceSelection older = unselected;
        older.devices[2].Selected = older.devices[40].Selected = true;
        QTest::newRow("dialog, older file keeps the options") << devicesOnly({2, 40}) << Dialog << older;

        DaliDeviceSelection exact = unselected;
        // A flag is true for the exact text "1" alone. Hence "yes" clears the flag that
        // dialogStart() had set, and " 1" with its blank does not select device 0.
        exact.devices[0].MinMaxValue = false; // "yes" is not "1"
        // An element that is present but holds an unknown level sets "None", whereas a missing
        // element keeps the level of the start, as on device 4.
        exact.devices[1].RecallLevel = "None"; // other letter case
        exact.devices[2].RecallLevel = "None";
        exact.devices[3].RecallLevel = QString::fromLatin1(RecallMinMax);
        // Device 4 appears twice, first with "1" and then with "0"; the first one counts.
        exact.devices[4].Selected = true;
        exact.devices[4].MinMaxValue = false;
        // The last elements must leave no trace: the dialog does not read the dimming mode of
        // device 5, "05" is not another spelling of 5, and the MIN_MAX name leaves the flag of
        // device 6 as it was.
        const QByteArray oddTexts = doc(el("DALI_ID_DEVICE_0", " 1") + el("DALI_ID_DEVICE_0_MIN_MAN_VALUE", "yes")
                                        + el("DALI_ID_DEVICE_1_RECALL_LEVEL", "recall min-max level for switch")
                                        + el("DALI_ID_DEVICE_2_RECALL_LEVEL", "")
                                        + el("DALI_ID_DEVICE_3_RECALL_LEVEL", RecallMinMax)
                                        + el("DALI_ID_DEVICE_4", "1") + el("DALI_ID_DEVICE_4", "0")
                                        + el("DALI_ID_DEVICE_4_MIN_MAN_VALUE", "0")
                                        + el("DALI_ID_DEVICE_5_DIMMING_MODE", "Normal")
                                        + el("DALI_ID_DEVICE_05", "1") + el("DALI_ID_DEVICE_6_MIN_MAX_VALUE", "0"));
        QTest::newRow("dialog, exact comparisons, first element wins") << oddTexts << Dialog << exact;
        // Addresses past the 64 devices name no device, nor an option of another one.
        const QByteArray beyond = el("DALI_ID_DEVICE_64", "1") + el("DALI_ID_DEVICE_64_MIN_MAN_VALUE", "1")
            + el("DALI_ID_DEVICE_70_RECALL_LEVEL", RecallMinMax) + el("DALI_ID_DEVICE_70_DIMMING_MODE", "Start Break")
            + el("DALI_ID_DEVICE_100", "1") + el("DALI_ID_DEVICE_-1", "1") + el("DALI_ID_DEVICE_", "1")
            + el("DALI_ID_DEVICE_1_RECALL_LEVEL_", RecallMinMax);
        // 70 and 100 begin with the digits of devices 7 and 10, so a reader that matched just the
        // start of a name would change those devices.
        QTest::newRow("dialog, names past the 64 devices") << doc(beyond) << Dialog << unselected;
        QTest::newRow("image, names past the 64 devices") << doc(beyond) << Image << DaliDeviceSelection();

        // The image builder starts from the plain defaults and also takes the dimming mode.
        DaliDeviceSelection image;
        // Device 8 is absent from the dimming lines because its text "start break" differs in case
        // from the known mode, so it stays at the default "Normal".
        image.devices[7].Selected = true;
        image.devices[7].DimmingMode = QString::fromLatin1(DimmingStartBreak);
        image.devices[7].MinMaxValue = true;
        image.devices[8].RecallLevel = QString::fromLatin1(RecallOldValue);
        image.devices[9].MinMaxValue = true; // options count for unselected devices too
        const QByteArray withDimming = doc(el("DALI_ID_DEVICE_7", "1") + el("DALI_ID_DEVICE_7_DIMMING_MODE", "Start Break")
                                           + el("DALI_ID_DEVICE_7_MIN_MAN_VALUE", "1")
                                           + el("DALI_ID_DEVICE_8_DIMMING_MODE", "start break")
                                           + el("DALI_ID_DEVICE_8_RECALL_LEVEL", RecallOldValue)
                                           + el("DALI_ID_DEVICE_9_MIN_MAN_VALUE", "1"));
        QTest::newRow("image, dimming mode honoured") << withDimming << Image << image;

        // Same file as the row above, but the entries keep the Start Break mode of dialogStart()
        // whatever the file says about it.
        DaliDeviceSelection dialogIgnoresDimming = unselected;
        dialogIgnoresDimming.devices[7].Selected = true;
        dialogIgnoresDimming.devices[7].MinMaxValue = true;
        dialogIgnoresDimming.devices[8].RecallLevel = QString::fromLatin1(RecallOldValue);
        QTest::newRow("dialog, dimming mode not read") << withDimming << Dialog << dialogIgnoresDimming;
    }

    void read()
    {
        QFETCH(QByteArray, content);
        QFETCH(DaliAccess::Reader, reader);
        QFETCH(DaliDeviceSelection, expected);
        place(content);
        // Has to be the same start that read_data() built its expected values on, or the options
        // that a file leaves out would differ.
        const DaliDeviceSelection start = reader == DaliAccess::Reader::Dialog
            ? DaliDeviceSelection::filledWith(dialogStart())
            : DaliDeviceSelection();
        const Result<DaliDeviceSelection> r = DaliAccess::read(m_path, reader, start);
        QVERIFY2(r.ok(), qPrintable(r.error()));
        // Going device by device lets a failure name the device and print its values, which one
        // comparison of the whole selection would not.
        for (int n = 0; n < 64; ++n) {
            const DaliDeviceEntry &got = r->devices[size_t(n)];
            const DaliDeviceEntry &want = expected.devices[size_t(n)];
            QVERIFY2(got == want, qPrintable(QStringLiteral("device %1: %2 %3 %4 %5").arg(n).arg(got.Selected)
                                                 .arg(got.DimmingMode).arg(got.MinMaxValue).arg(got.RecallLevel)));
        }
    }

    void imageReaderStartsFromDefaults()
    {
        place(NoFile);
        const Result<DaliDeviceSelection> r = DaliAccess::readForImage(m_path);
        QVERIFY(r.ok());
        QCOMPARE(r.value(), DaliDeviceSelection());
        // Spells the defaults out, since the comparison before it would still pass if the defaults
        // themselves changed.
        QCOMPARE(r->devices[0], (DaliDeviceEntry{false, "Normal", false, "None"}));
    }

    // Cutting at 40 bytes ends the text inside the closing tag: 13 for the root tag, 18 for the
    // device tag, 1 for the digit and 8 for "</DALI_I". Unlike a missing file, a broken one is an
    // error, and the message must name the path in the platform's own notation.
    void notWellFormed()
    {
        place(doc(el("DALI_ID_DEVICE_0", "1")).left(40));
        const Result<DaliDeviceSelection> r =
            DaliAccess::read(m_path, DaliAccess::Reader::Dialog, DaliDeviceSelection());
        QVERIFY(!r.ok());
        QVERIFY(r.error().contains(QDir::toNativeSeparators(m_path)));
    }

    // The written file is compared byte for byte with a stored sample, so a change in element
    // order, line ends or spacing fails here too.
    void writerBytes()
    {
        DaliDeviceSelection s;
        for (int n : {3, 10, 63})
            s.devices[size_t(n)].Selected = true;
        for (int n : {0, 10})
            s.devices[size_t(n)].MinMaxValue = true;
        s.devices[1].RecallLevel = QString::fromLatin1(RecallMinMax);
        s.devices[63].RecallLevel = QString::fromLatin1(RecallOldValue);
        s.devices[3].DimmingMode = QString::fromLatin1(DimmingStartBreak); // not kept in the file
        QVERIFY(DaliAccess::write(m_path, s).ok());
        QCOMPARE(readAll(m_path), readAll(dataPath("dali/DALI_Access_written.xml")));

        // Read back by the image builder: everything but the dimming mode survives.
        const Result<DaliDeviceSelection> back = DaliAccess::readForImage(m_path);
        QVERIFY(back.ok());
        // The file holds no dimming mode, so the image reader returns its default, and the
        // expected selection is adjusted to that.
        s.devices[3].DimmingMode = QString::fromLatin1(DimmingNormal);
        QCOMPARE(back.value(), s);
    }

    void writeFailureLeavesNothing()
    {
        // The folder does not exist, and write() must report that instead of creating it.
        const QString path = m_file.inFolder(QStringLiteral("missing/DALI_Access.xml"));
        QVERIFY(!DaliAccess::write(path, DaliDeviceSelection()).ok());
        QVERIFY(!QFileInfo::exists(path));

        QVERIFY(writeFile(m_path, "old"));
        DaliDeviceSelection s;
        // XML 1.0 does not allow the control character U+0002, so this selection can't be stored.
        // The old file must survive the failed attempt unchanged.
        s.devices[9].RecallLevel = QStringLiteral("None\x02");
        QVERIFY(!DaliAccess::write(m_path, s).ok());
        QCOMPARE(readAll(m_path), QByteArray("old"));
    }

    void dataBlocks()
    {
        DaliDeviceSelection s;
        QVERIFY(s.dataBlocks().isEmpty());
        // Set out of order on purpose of the check below: blocks come in address order, not in the
        // order of selecting.
        for (int n : {63, 3, 10})
            s.devices[size_t(n)].Selected = true;
        s.devices[5].MinMaxValue = true; // not selected: no block
        QCOMPARE(s.selectedCount(), 3);
        const QList<DeviceDataBlock> blocks = s.dataBlocks();
        // A block is the device address and its first byte. Selected devices get 8 bytes each
        // without gaps, so the third one, address 63, starts at 2 * 8 = 16 and ends at 16 + 7 =
        // 23.
        QCOMPARE(blocks, (QList<DeviceDataBlock>{{3, 0}, {10, 8}, {63, 16}}));
        QCOMPARE(blocks.last().lastByte(), 23);

        for (DaliDeviceEntry &d : s.devices)
            d.Selected = true;
        QCOMPARE(s.dataBlocks().size(), 64);
        // With all 64 selected the last block starts at 63 * 8 = 504 and ends at 511, which makes
        // 512 bytes in total.
        QCOMPARE(s.dataBlocks().last().lastByte() + 1, 512);
    }
};

QTEST_GUILESS_MAIN(TestDaliAccess)
#include "tst_daliaccess.moc"
