// Leaving a cell and leaving the window: a list cell left with a text that is none of its entries, and the
// question before Cancel, Esc or the close box drop unsaved edits.
#include "ui/dali/TFDALI_Access.h"

#include "core/shell/Globals.h"
#include "ui/common/GridModel.h"
#include "ui/common/GridView.h"
#include "ui/common/Prompts.h"

#include <QTabWidget>
#include <QTimer>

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
    m_refusal.reset();
    QDialog::reject();
}

void TFDALI_Access::noteRefusal(GridView *view, const QModelIndex &index, const QString &typed)
{
    m_refusal = Refusal{view, QPersistentModelIndex(index), typed};
    // Told once the cell is closed and the table has moved on; OK tells it at once.
    QTimer::singleShot(0, this, &TFDALI_Access::showRefusal);
}

bool TFDALI_Access::showRefusal()
{
    if (!m_refusal)
        return false;
    const Refusal refusal = *std::exchange(m_refusal, std::nullopt);
    if (!isVisible() || !refusal.index.isValid())
        return false;
    const int page = refusal.view == ACG_DALI_Device ? SelectDevicePage : refusal.view == ASG ? SetAccessPage
                                                                                             : FunctionsPage;
    const auto *model = static_cast<const GridModel *>(refusal.index.model());
    refusal.view->setCurrentIndex(refusal.index);
    refusal.view->setFocus();
    m_prompts.error(this, m_globals.str(RefusedEntryText)
                              .arg(PC_DALI->tabText(page), QString::number(refusal.index.row() + 1),
                                   model->column(refusal.index.column()).header, refusal.typed));
    return true;
}
