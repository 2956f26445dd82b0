// The confirmation of the DALI Access window (check, then both DALI files) and the DALI map export.
#include "ui/dali/TFDALI_Access.h"
#include "ui/dali/TFDALI_AccessColumns.h"

#include "core/dali/Dali2Access.h"
#include "core/dali/Dali2RuleCheck.h"
#include "core/dali/DaliAccess.h"
#include "core/dali/DaliMap.h"
#include "core/shell/Globals.h"
#include "ui/common/GridModel.h"
#include "ui/common/Prompts.h"

#include <QFileInfo>

using namespace TFDALI_AccessColumns;

DaliDeviceSelection TFDALI_Access::deviceSelection() const
{
    DaliDeviceSelection selection;
    for (int r = 1; r <= DeviceRows; ++r) {
        DaliDeviceEntry &d = selection.devices[size_t(r - 1)];
        d.Selected = DaliMap::isYesCell(m_deviceModel->text(r, DevEnable));
        d.MinMaxValue = DaliMap::isYesCell(m_deviceModel->text(r, DevMinMax));
        d.RecallLevel = m_deviceModel->text(r, DevRecall);
    }
    return selection;
}

Dali2Rules TFDALI_Access::ruleTables() const
{
    Dali2Rules rules;
    const TableRows &fn = m_functionsModel->table();
    for (int r = 1; r <= FunctionRows; ++r) {
        const auto t = [&](int c) { return fn.text(r, c); };
        rules.functions.append({t(1), t(2), t(3), t(4), t(5), t(6), t(7)});
    }
    const TableRows &sa = m_setAccessModel->table();
    for (int r = 1; r <= SetAccessRows; ++r) {
        const auto t = [&](int c) { return sa.text(r, c); };
        rules.setAccess.append(
            {sa.isTicked(r, 1), t(2), t(3), t(4), t(5), t(6), t(7), t(8), t(9), t(10), t(11), t(12)});
    }
    return rules;
}

bool TFDALI_Access::Controllo_dati()
{
    const RuleFailure failure = Dali2RuleCheck::Controllo_dati(ruleTables());
    if (failure.passed())
        return true;
    m_prompts.error(this, Dali2RuleCheck::messageText(m_globals.str(failure.message), failure));
    return false;
}

void TFDALI_Access::Btn_OKClick()
{
    // A cell left with a text that is not an entry of its list is not saved as if nothing was typed.
    commitOpenEditors();
    if (showRefusal())
        return;
    if (!Controllo_dati())
        return;

    const DaliDeviceSelection selection = deviceSelection();
    const Dali2Rules rules = Dali2RuleCheck::withoutBlanksAroundNumbers(ruleTables());

    // A failed write keeps the window open with the user's edits.
    const Status devices = DaliAccess::write(m_globals.daliAccessPath, selection);
    if (!devices.ok()) {
        m_prompts.error(this, devices.error());
        return;
    }
    const Status dali2 = Dali2Access::write(m_globals.dali2AccessPath, rules);
    if (!dali2.ok()) {
        // The first file is already replaced: say so, so that nobody believes nothing changed.
        m_prompts.error(this, dali2.error() + QStringLiteral("\n\n")
                                  + QStringLiteral("%1 was saved; %2 was not saved.")
                                        .arg(QLatin1String(DaliAccess::FileName), QLatin1String(Dali2Access::FileName)));
        return;
    }
    accept();
}

void TFDALI_Access::Btn_DALI_MapsClick()
{
    const QString chosen = m_prompts.saveFileName(this, m_globals.str(753), m_mapsFolder, QString(),
                                                  QStringLiteral("Comma-separated value (CSV file) (*.csv)"));
    if (chosen.isEmpty())
        return;
    const QString path = DaliMap::withCsvExtension(chosen);
    if (QFileInfo::exists(path) && m_prompts.confirmYesNoCancel(this, m_globals.str(755)) != Prompts::Answer::Yes)
        return;
    // The table as shown, confirmed with OK or not.
    const Status written = DaliMap::write(path, m_globals.str(DaliMap::HeaderText), deviceSelection());
    if (!written.ok())
        m_prompts.error(this, written.error());
}
