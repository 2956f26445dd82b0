// Leaving a cell and leaving the window: a list cell left with a text that is none of its entries, and the
// question before Cancel, Esc or the close box drop unsaved edits.
#include "ui/dali/TFDALI_Access.h"

#include "core/shell/Globals.h"
#include "ui/common/GridModel.h"
#include "ui/common/GridView.h"
#include "ui/common/Prompts.h"

#include <QLabel>
#include <QTabWidget>

namespace {
// "%1 row %2, %3: no entry of the list begins with "%4". ..." (page, row, column heading, typed text).
constexpr int RefusedEntryText = 2567;
// "Do you want to exit without saving changes?", the communication settings' own question.
constexpr int LeaveWithoutSaving = 424;
}

std::array<TableRows, 3> TFDALI_Access::shownTables() const
{
    return {m_deviceModel->table(), m_setAccessModel->table(), m_functionsModel->table()};
}

bool TFDALI_Access::hasUnsavedChanges() const
{
    return shownTables() != m_openedTables;
}

void TFDALI_Access::commitOpenEditors()
{
    for (GridView *view : {ACG_DALI_Device, ASG, ACG})
        view->commitOpenEditor();
}

void TFDALI_Access::reject()
{
    commitOpenEditors();
    // Nothing is written either way; the question only keeps unsaved edits from being lost by one key.
    if (hasUnsavedChanges()
        && m_prompts.confirmYesNo(this, m_globals.str(LeaveWithoutSaving)) != Prompts::Answer::Yes)
        return;
    QDialog::reject();
}

void TFDALI_Access::noteRefusal(GridView *view, const QModelIndex &index, const QString &typed)
{
    forgetRefusal(static_cast<GridModel *>(view->model()), index.row() + 1, index.column());
    m_refusals.append(Refusal{view, QPersistentModelIndex(index), typed});
    // Said in the window, not in a box: the keys typed after the Tab go on into the next cells.
    L_Status->setText(refusalText(m_refusals.last()));
    L_Status->show();
}

void TFDALI_Access::forgetRefusal(GridModel *model, int row, int column)
{
    const auto same = [&](const Refusal &r) {
        return !r.index.isValid()
            || (r.view->model() == model && r.index.row() + 1 == row && r.index.column() == column);
    };
    m_refusals.removeIf(same);
    if (m_refusals.isEmpty())
        L_Status->clear();
}

QString TFDALI_Access::refusalText(const Refusal &refusal) const
{
    const int page = refusal.view == ACG_DALI_Device ? SelectDevicePage : refusal.view == ASG ? SetAccessPage
                                                                                             : FunctionsPage;
    const auto *model = static_cast<const GridModel *>(refusal.index.model());
    return m_globals.str(RefusedEntryText)
        .arg(PC_DALI->tabText(page), QString::number(refusal.index.row() + 1),
             model->column(refusal.index.column()).header, refusal.typed);
}

bool TFDALI_Access::showRefusal()
{
    // OK names the first refused cell the user has not typed into again; told once, it no longer stops OK.
    while (!m_refusals.isEmpty()) {
        const Refusal refusal = m_refusals.takeFirst();
        if (!refusal.index.isValid())
            continue;
        PC_DALI->setCurrentWidget(refusal.view == ACG_DALI_Device ? TS_Select_Device
                                  : refusal.view == ASG          ? TS_Set_Access
                                                                 : TS_Functions);
        refusal.view->setCurrentIndex(refusal.index);
        refusal.view->setFocus();
        m_prompts.error(this, refusalText(refusal));
        if (m_refusals.isEmpty())
            L_Status->clear();
        return true;
    }
    return false;
}
