#pragma once
#include "core/shell/Globals.h"
#include "ui/update/TFBoot.h"
#include "ui/update/TFDeviceSearch.h"

#include "DcpTestLink.h"
#include "NamedControl.h"
#include "ScriptedPrompts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include "ui/update/DeviceTable.h"

#include <memory>

// What the suites of the device search share: the test link, an update dialog made afresh for each
// case in English, the search window's controls by name, and the steps that drive it and its dialogs.
class DeviceSearchSuite : public QObject {
protected:
    std::unique_ptr<DcpTestLink> m_net;
    Globals m_globals;
    ScriptedPrompts m_prompts;
    std::unique_ptr<TFBoot> m_boot;

    // A new update dialog, with the configuration's ParGen.xml at parGenPath where one is given.
    void makeDialog(int responseDelay, const QString &parGenPath = QString())
    {
        m_globals = Globals();
        m_globals.strings.Build_English_Table();
        m_globals.softwareCode = QStringLiteral("GS30517");
        if (!parGenPath.isEmpty())
            m_globals.parGenPath = parGenPath;
        m_prompts = ScriptedPrompts();
        m_boot = std::make_unique<TFBoot>(m_globals, m_prompts);
        search()->setResponseDelay(responseDelay);
    }

    TFDeviceSearch *search() const { return m_boot->deviceSearch(); }
    QTableWidget *table() const { return namedControl<QTableWidget>(search(), "ASG_Devices"); }
    QPushButton *button(const char *name) const { return namedControl<QPushButton>(search(), name); }

    QString status() const { return namedControl<QLabel>(search(), "L_Status")->text(); }
    QString cell(int row, int column) const { return table()->item(row, column)->text(); }
    int rowOf(const QString &mac) const
    {
        for (int r = 0; r < table()->rowCount(); ++r)
            if (cell(r, DeviceTable::MacColumn) == mac)
                return r;
        return -1;
    }
    bool openSearch()
    {
        search()->show();
        return QTest::qWaitForWindowExposed(search())
               && QTest::qWaitFor([&] { return button("Btn_Find")->isEnabled() && table()->rowCount() > 0; }, 5000);
    }
    bool select(const QString &mac)
    {
        const int row = rowOf(mac);
        table()->selectRow(row);
        return row >= 0;
    }
    // Clicks the button that opens `dialog`, lets `drive` work in it once it is on the screen, and
    // returns once the click has been handled (the dialog closed and anything it asked for sent).
    template <class F>
    bool inDialog(QDialog *dialog, const char *opener, F drive)
    {
        bool drove = false;
        QTimer::singleShot(0, this, [&] {
            const auto closeDialog = qScopeGuard([&] {
                if (dialog->isVisible())
                    dialog->reject();
            });
            if (QTest::qWaitFor([&] { return dialog->isVisible(); }, 5000)) {
                drive();
                drove = true;
            }
        });
        QTest::mouseClick(button(opener), Qt::LeftButton);
        return drove;
    }
    static void click(QWidget *dialog, const char *name) { QTest::mouseClick(namedControl<QPushButton>(dialog, name), Qt::LeftButton); }
    QStringList octets(QWidget *dialog, const char *row) const
    {
        QStringList out;
        for (int i = 1; i <= 4; ++i)
            out << namedControl<QLineEdit>(dialog, qPrintable(QStringLiteral("%1%2").arg(QLatin1String(row)).arg(i)))->text();
        return out;
    }
};
