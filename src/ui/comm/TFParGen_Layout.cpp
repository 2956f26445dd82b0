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
void showGroupBody(QGroupBox *group, bool visible, const QToolButton *collapse, const QToolButton *expand)
{
    for (QWidget *child : group->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child != collapse && child != expand)
            child->setVisible(visible);
}

}

void TFParGen::setProfinetExpanded(bool expanded)
{
    if (!expanded)
        GB_PROFINET->resize(GroupWidth, CollapsedHeight);
    showGroupBody(GB_PROFINET, expanded, Btn_PROFINET_Collapse, Btn_PROFINET_Expande);
    // The button pressed from the keyboard hands its focus to the one that takes its place.
    QToolButton *shown = expanded ? Btn_PROFINET_Collapse : Btn_PROFINET_Expande;
    QToolButton *hidden = expanded ? Btn_PROFINET_Expande : Btn_PROFINET_Collapse;
    const bool hadFocus = hidden->hasFocus();
    shown->show();
    if (hadFocus)
        shown->setFocus(Qt::TabFocusReason);
    hidden->hide();
    m_profinetVisible = expanded;
    Move_GroupBoxs();
}

void TFParGen::setDaliExpanded(bool expanded)
{
    if (!expanded)
        GB_DALI->resize(GroupWidth, CollapsedHeight);
    showGroupBody(GB_DALI, expanded, Btn_DALI_Collapse, Btn_DALI_Expande);
    // The button pressed from the keyboard hands its focus to the one that takes its place.
    QToolButton *shown = expanded ? Btn_DALI_Collapse : Btn_DALI_Expande;
    QToolButton *hidden = expanded ? Btn_DALI_Expande : Btn_DALI_Collapse;
    const bool hadFocus = hidden->hasFocus();
    shown->show();
    if (hadFocus)
        shown->setFocus(Qt::TabFocusReason);
    hidden->hide();
    m_daliVisible = expanded;
    Move_GroupBoxs();
}
