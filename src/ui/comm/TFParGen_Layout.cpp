// The communication settings window: the place of its groups and buttons, collapse and expand.
#include "ui/comm/TFParGen.h"
#include "ui/comm/TFParGenLayout.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace TFParGenLayout;

void TFParGen::Move_GroupBoxs()
{
    const int profinetHeight = m_profinetVisible ? bottomOf(E_NB_OUT_PROFINET) + BelowGroup : CollapsedHeight;
    GB_PROFINET->setGeometry(GroupLeft, ProfinetTop, GroupWidth, profinetHeight);
    GB_PROFINET->show();

    const int daliTop = bottomOf(GB_PROFINET) + GroupGap;
    const int daliHeight = m_daliVisible ? bottomOf(CB_DALI_En_DALI2) + BelowGroup : CollapsedHeight;
    GB_DALI->setGeometry(GroupLeft, daliTop, GroupWidth, daliHeight);
    GB_DALI->show();

    const int buttonsTop = bottomOf(GB_DALI) + ButtonsBelowDali;
    Btn_Cancel->move(ClientWidth - GroupLeft - Btn_Cancel->width(), buttonsTop);
    Btn_OK->move(Btn_Cancel->x() - 6 - Btn_OK->width(), buttonsTop);

    setFixedSize(ClientWidth, bottomOf(GB_DALI) + ClientBelowDali);
}

namespace {

// A collapsed group shows only its caption and its expand button: the controls below the caption are
// hidden rather than merely cut off, so that Tab and "." never reach a field the user cannot see.
void setGroupExpanded(QGroupBox *group, QToolButton *collapse, QToolButton *expand, bool expanded)
{
    if (!expanded)
        group->resize(GroupWidth, CollapsedHeight);
    for (QWidget *child : group->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child != collapse && child != expand)
            child->setVisible(expanded);
    // The button pressed from the keyboard hands its focus to the one that takes its place.
    QToolButton *shown = expanded ? collapse : expand;
    QToolButton *hidden = expanded ? expand : collapse;
    const bool hadFocus = hidden->hasFocus();
    shown->show();
    if (hadFocus)
        shown->setFocus(Qt::TabFocusReason);
    hidden->hide();
}

}

void TFParGen::setProfinetExpanded(bool expanded)
{
    setGroupExpanded(GB_PROFINET, Btn_PROFINET_Collapse, Btn_PROFINET_Expande, expanded);
    m_profinetVisible = expanded;
    Move_GroupBoxs();
}

void TFParGen::setDaliExpanded(bool expanded)
{
    setGroupExpanded(GB_DALI, Btn_DALI_Collapse, Btn_DALI_Expande, expanded);
    m_daliVisible = expanded;
    Move_GroupBoxs();
}
