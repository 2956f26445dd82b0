// The device page of the DALI Access window: its table, lists and header menus, its loading from
// DALI_Access.xml, the byte addresses and the Select All and Clear All buttons.
#include "ui/dali/TFDALI_Access.h"
#include "ui/dali/TFDALI_AccessColumns.h"

#include "core/files/FileReader.h"
#include "core/text/TextRules.h"
#include "core/dali/DaliAccess.h"
#include "core/shell/Globals.h"
#include "ui/common/GridDelegate.h"
#include "ui/common/GridModel.h"
#include "ui/common/GridView.h"
#include "ui/common/Prompts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QStyle>

#include <algorithm>

using namespace TFDALI_AccessColumns;

namespace {
constexpr int DeviceWidths[DeviceColumns] = {150, 70, 90, 110, 120, 270};
constexpr int PageMargin = 8;
}

void TFDALI_Access::buildDevicePage(QWidget *page)
{
    m_deviceModel = new GridModel(DeviceRows, DeviceColumns, this);
    m_deviceModel->setEditor(DevEnable, CellEditor::Check);
    m_deviceModel->setEditor(DevAddress, CellEditor::None);
    m_deviceModel->setEditor(DevDimming, CellEditor::List);
    m_deviceModel->setEditor(DevMinMax, CellEditor::Check);
    m_deviceModel->setEditor(DevRecall, CellEditor::List);

    ACG_DALI_Device = new GridView(page);
    ACG_DALI_Device->setObjectName(QStringLiteral("ACG_DALI_Device"));
    ACG_DALI_Device->setGridModel(m_deviceModel);
    ACG_DALI_Device->enterJumpsToNextField = [this] { return m_globals.enterJumpsToNextField; };
    ACG_DALI_Device->doubleClickAutoSize = [this] { return m_globals.doubleClickAutoSize; };
    ACG_DALI_Device->gridDelegate()->itemsFor = [this](const QModelIndex &index) {
        return deviceListFor(index.column());
    };
    connect(ACG_DALI_Device, &GridView::headerMenuRequested, this, &TFDALI_Access::deviceHeaderMenu);
    ACG_DALI_Device->setCurrentIndex(m_deviceModel->index(0, DevEnable));
    for (int c = 0; c < DeviceColumns; ++c)
        ACG_DALI_Device->setColumnWidth(c, DeviceWidths[c]);
    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(PageMargin, PageMargin, PageMargin, PageMargin);
    layout->addWidget(ACG_DALI_Device);
    layout->addStretch();
}

// The shown columns keep their widths for the English texts and grow to a longer translation, so that
// neither a row label nor a heading is cut; the table is as wide as its shown columns, within its page.
void TFDALI_Access::fitDeviceTable()
{
    const QHeaderView *header = ACG_DALI_Device->horizontalHeader();
    const QAbstractItemView *cells = ACG_DALI_Device;
    int shown = 0;
    for (int c = 0; c < DeviceColumns; ++c) {
        if (ACG_DALI_Device->isColumnHidden(c))
            continue;
        const int width = std::max({DeviceWidths[c], header->sectionSizeHint(c), cells->sizeHintForColumn(c)});
        ACG_DALI_Device->setColumnWidth(c, width);
        shown += width;
    }
    const int scrollBar = ACG_DALI_Device->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    ACG_DALI_Device->setFixedWidth(
        std::min(shown + scrollBar + 2 * ACG_DALI_Device->frameWidth(), ClientWidth - 4 * PageMargin));
}

QStringList TFDALI_Access::deviceListFor(int column) const
{
    if (column == DevDimming)
        return {QLatin1String(DimmingNormal), QLatin1String(DimmingStartBreak)};
    if (column == DevRecall)
        return {QLatin1String(RecallNone), QLatin1String(RecallMinMax), QLatin1String(RecallOldValue)};
    return {};
}

void TFDALI_Access::buildHeaderMenus()
{
    // The captions are the window's own fixed texts; each entry sets one column of all 64 rows.
    const auto addEntry = [this](QMenu *menu, const QString &caption, int column, const QString &value) {
        menu->addAction(caption, this, [this, column, value] { m_deviceModel->fillColumn(column, value); });
    };
    PM_MinMax_Value = new QMenu(this);
    PM_MinMax_Value->setObjectName(QStringLiteral("PM_MinMax_Value"));
    addEntry(PM_MinMax_Value, QStringLiteral("Select All"), DevMinMax, Yes);
    addEntry(PM_MinMax_Value, QStringLiteral("Clear All"), DevMinMax, No);

    PM_Recall_Level = new QMenu(this);
    PM_Recall_Level->setObjectName(QStringLiteral("PM_Recall_Level"));
    for (const char *level : {RecallNone, RecallMinMax, RecallOldValue})
        addEntry(PM_Recall_Level, QStringLiteral("Select All ") + QLatin1String(level), DevRecall,
                 QLatin1String(level));

    PM_Dimming_Mode = new QMenu(this);
    PM_Dimming_Mode->setObjectName(QStringLiteral("PM_Dimming_Mode"));
    for (const char *mode : {DimmingNormal, DimmingStartBreak})
        addEntry(PM_Dimming_Mode, QStringLiteral("Select All ") + QLatin1String(mode), DevDimming,
                 QLatin1String(mode));
}

void TFDALI_Access::deviceHeaderMenu(int column, const QPoint &globalPos)
{
    QMenu *menu = column == DevMinMax   ? PM_MinMax_Value
                  : column == DevRecall ? PM_Recall_Level
                  : column == DevDimming ? PM_Dimming_Mode
                                         : nullptr;
    if (menu)
        menu->popup(globalPos);
}

void TFDALI_Access::Load_DALI_Config()
{
    DaliDeviceEntry initial;
    initial.MinMaxValue = QLatin1String(InitialMinMaxValue) == Yes;
    initial.RecallLevel = QLatin1String(InitialRecallLevel);
    DaliDeviceSelection selection = DaliDeviceSelection::filledWith(initial);
    // A dangling or looping link counts as there, so that the reader says it cannot be read.
    if (FileReader::isPresent(m_globals.daliAccessPath)) {
        Result<DaliDeviceSelection> read = DaliAccess::read(m_globals.daliAccessPath, DaliAccess::Reader::Dialog,
                                                           selection);
        if (read.ok())
            selection = read.value();
        else
            m_prompts.error(this, read.error());
    }
    m_deviceModel->change([&](TableRows &t) {
        for (int r = 1; r <= DeviceRows; ++r) {
            const DaliDeviceEntry &d = selection.devices[size_t(r - 1)];
            t.setText(r, DevEnable, d.Selected ? Yes : No);
            t.setText(r, DevDimming, QLatin1String(DimmingNormal)); // the dialog does not read the dimming mode
            t.setText(r, DevMinMax, d.MinMaxValue ? Yes : No);
            t.setText(r, DevRecall, d.RecallLevel);
        }
    });
}

void TFDALI_Access::Write_Byte_Used()
{
    int a = 0;
    m_deviceModel->change([&a](TableRows &t) {
        for (int r = 1; r <= DeviceRows; ++r) {
            if (TextRules::trim(t.text(r, DevEnable)).toUpper() == Yes) {
                t.setText(r, DevAddress, QStringLiteral("[%1..%2]").arg(a).arg(a + 7));
                a += 8;
            } else {
                t.setText(r, DevAddress, QString());
            }
        }
    });
    L_NBO_Value->setText(QString::number(a));
    L_NBO_Value->adjustSize();
}

void TFDALI_Access::Btn_SelectAllClick()
{
    m_deviceModel->fillColumn(DevEnable, Yes);
}

void TFDALI_Access::Btn_ClearAllClick()
{
    m_deviceModel->fillColumn(DevEnable, No);
}
