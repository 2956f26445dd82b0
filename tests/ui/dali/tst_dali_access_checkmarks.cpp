// The check boxes of the DALI Access tables as painted: every box shows its own cell's state under each
// style, with the system's animations on, after opening a configuration and after a click.
#include "DaliWindowDriver.h"
#include "ui/dali/TFDALI_AccessColumns.h"
#include "ui/common/UiStyle.h"

#include <QHeaderView>
#include <QImage>
#include <QStyle>
#include <QStyleFactory>
#include <memory>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace TFDALI_AccessColumns;

namespace {

// The Windows styles animate a box's change of state only while the system's client-area animation is
// on (the default of Windows); it is switched on for the test and back afterwards.
class ClientAreaAnimation {
public:
    ClientAreaAnimation()
    {
#ifdef Q_OS_WIN
        SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &m_was, 0);
        SystemParametersInfoW(SPI_SETCLIENTAREAANIMATION, 0, reinterpret_cast<PVOID>(TRUE), 0);
#endif
    }
    ~ClientAreaAnimation()
    {
#ifdef Q_OS_WIN
        SystemParametersInfoW(SPI_SETCLIENTAREAANIMATION, 0, reinterpret_cast<PVOID>(INT_PTR(m_was)), 0);
#endif
    }
    static bool on()
    {
#ifdef Q_OS_WIN
        BOOL now = FALSE;
        return SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &now, 0) && now;
#else
        return true;
#endif
    }

private:
#ifdef Q_OS_WIN
    BOOL m_was = TRUE;
#endif
};

QByteArray devicesFile(const QList<int> &enabled, const QList<int> &minMax)
{
    QByteArray xml = "<DALI_Access>";
    for (int n = 0; n < 64; ++n) {
        const QByteArray id = "DALI_ID_DEVICE_" + QByteArray::number(n);
        xml += "<" + id + ">" + (enabled.contains(n) ? "1" : "0") + "</" + id + ">";
        xml += "<" + id + "_MIN_MAN_VALUE>" + (minMax.contains(n) ? "1" : "0") + "</" + id + "_MIN_MAN_VALUE>";
    }
    return xml + "</DALI_Access>";
}

QByteArray rule(const char *enable, const char *channel)
{
    return QByteArray("<row Enable=\"") + enable
           + "\" DeviceSensor=\"Device\" Type=\"Led Lamp\" ChannelNumber=\"" + channel
           + "\" Instance=\"0\" Command=\"0\" TimeSend=\"0\" TimeOut=\"0\" Function=\"\" Position=\"0\" "
             "NumBytes=\"\" Mnemonic=\"\"/>";
}

// The rectangle of the box in a cell, as the table's delegate places it.
QRect boxIn(const QRect &cell, const QWidget *view)
{
    const QStyle *style = view->style();
    QRect box(0, 0, style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, view),
              style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, view));
    box.moveCenter(cell.center());
    return box;
}

// One check cell alone in a table of its own, with the same tint and size: what the cell must look like.
QImage reference(GridView *view, const QModelIndex &index)
{
    QWidget window;
    UiStyle::applyWindowLook(&window);
    auto *model = new GridModel(1, 2, &window);
    model->setEditor(1, CellEditor::Check);
    model->column(1).tint = view->gridModel()->column(index.column()).tint;
    model->setText(1, 1, index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked ? Yes : No);
    auto *single = new GridView(&window);
    single->setGridModel(model);
    single->setColumnWidth(1, view->columnWidth(index.column()));
    single->setRowHeight(0, view->rowHeight(index.row()));
    single->setGeometry(0, 0, 400, 200);
    window.resize(400, 200);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return {};
    const QRect cell = single->visualRect(model->index(0, 1));
    return single->viewport()->grab().toImage().copy(boxIn(cell, single));
}

}

class TestDaliAccessCheckMarks : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void everyBoxShowsItsCell_data();
    void everyBoxShowsItsCell();

private:
    void compareBoxes(GridView *view, const QList<int> &columns, int rows);
    QString m_style;
};

void TestDaliAccessCheckMarks::init()
{
    m_style = QApplication::style()->name();
}

void TestDaliAccessCheckMarks::cleanup()
{
    QApplication::setStyle(m_style);
}

// Compares the box of each check cell in the first rows of a table with its single-cell reference.
void TestDaliAccessCheckMarks::compareBoxes(GridView *view, const QList<int> &columns, int rows)
{
    // A selected cell is painted as such: none is, as in the single-cell tables.
    view->selectionModel()->clear();
    view->scrollToTop();
    QCoreApplication::processEvents();
    const QImage shown = view->viewport()->grab().toImage();
    for (int r = 0; r < rows; ++r)
        for (int c : columns) {
            const QModelIndex index = view->model()->index(r, c);
            const QRect cell = view->visualRect(index);
            QVERIFY2(view->viewport()->rect().contains(cell), "the cell is not in view");
            const QImage expected = reference(view, index);
            QVERIFY(!expected.isNull());
            const QImage box = shown.copy(boxIn(cell, view));
            const bool ticked = index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
            QVERIFY2(box.convertToFormat(QImage::Format_ARGB32) == expected.convertToFormat(QImage::Format_ARGB32),
                     qPrintable(QStringLiteral("%1: row %2, column %3 should show %4")
                                    .arg(view->objectName())
                                    .arg(r + 1)
                                    .arg(c)
                                    .arg(ticked ? "a ticked box" : "an empty box")));
        }
}

void TestDaliAccessCheckMarks::everyBoxShowsItsCell_data()
{
    QTest::addColumn<QString>("style");
    QTest::newRow("Fusion") << "Fusion";
    QTest::newRow("Windows Vista") << "windowsvista";
}

void TestDaliAccessCheckMarks::everyBoxShowsItsCell()
{
    QFETCH(QString, style);
    if (!QStyleFactory::keys().contains(style, Qt::CaseInsensitive))
        QSKIP("this system has no such style");
    QApplication::setStyle(style);
    ClientAreaAnimation animation;
    QVERIFY(ClientAreaAnimation::on());

    DaliWindowDriver d;
    QVERIFY(TestSupport::writeFile(d.g.daliAccessPath, devicesFile({0, 2, 5}, {2})));
    // A disabled rule between enabled ones, then the empty rows (ticked by default).
    QVERIFY(TestSupport::writeFile(d.g.dali2AccessPath,
                                   "<DALI2_Access><DALI2_Functions_Rules/><DALI2_SetAccess_Rules>" + rule("Y", "1")
                                       + rule("N", "2") + rule("Y", "3") + rule("N", "4")
                                       + "</DALI2_SetAccess_Rules></DALI2_Access>"));
    TFDALI_Access w(d.g, d.prompts);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *devices = d.find<GridView>(&w, "ACG_DALI_Device");
    auto *rules = d.find<GridView>(&w, "ASG");
    QVERIFY(devices && rules);
    const int rows = 8;

    for (int r = 1; r <= rows; ++r) {
        const int n = r - 1;
        QCOMPARE(w.deviceModel()->text(r, DevEnable), n == 0 || n == 2 || n == 5 ? Yes : No);
        QCOMPARE(w.deviceModel()->text(r, DevMinMax), n == 2 ? Yes : No);
    }
    compareBoxes(devices, {DevEnable, DevMinMax}, rows);
    if (QTest::currentTestFailed())
        return;

    // A click changes one box in place, which is where a style animates.
    d.toggle(devices, 4, DevEnable);
    QCOMPARE(w.deviceModel()->text(4, DevEnable), Yes);
    compareBoxes(devices, {DevEnable, DevMinMax}, rows);
    if (QTest::currentTestFailed())
        return;

    d.page(&w, 1);
    QVERIFY(!w.setAccessModel()->table().isTicked(2, 1));
    QVERIFY(w.setAccessModel()->table().isTicked(5, 1));
    compareBoxes(rules, {1}, rows);
}

QTEST_MAIN(TestDaliAccessCheckMarks)
#include "tst_dali_access_checkmarks.moc"
