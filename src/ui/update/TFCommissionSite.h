#pragma once
#include "core/site/SitePlan.h"

#include <QDialog>

class EthernetLink;
class Prompts;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;
struct Globals;

// The whole site at once, from the device search: every configuration of the workspace paired with
// its device (by the name of station it holds, or by the installer's map file), what will be sent to
// each, and the site's problems above the table. Commission sends the names and the addresses, each
// row turning to its result, with a progress bar and Stop; the record of the run opens at the end.
class TFCommissionSite : public QDialog {
    Q_OBJECT
public:
    TFCommissionSite(Globals &globals, Prompts &prompts, EthernetLink &link, QWidget *parent = nullptr);
    ~TFCommissionSite() override;

    void Set_Lang();
    // Seams: the link and the interface the search window uses, its response delay, the time a device has to
    // answer a Set.
    void setLink(EthernetLink &link) { m_link = &link; }
    void setInterface(const QString &name) { m_interface = name; }
    void setResponseDelay(int ms) { m_responseDelayMs = ms; }
    void setSetTimeout(int ms) { m_setTimeoutMs = ms; }

    const SitePlan &plan() const { return m_plan; }
    // The record's HTML page of the last commissioning; empty before one.
    const QString &recordPage() const { return m_recordPage; }

    void Btn_Load_MapClick();
    void Btn_SearchClick();
    void Btn_CommissionClick();
    void Btn_StopClick();
    void Btn_Open_RecordClick();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void makePlan();
    void showPlan();
    void setRowState(int row, const QString &state);
    void updateButtons();

    Globals &m_globals;
    Prompts &m_prompts;
    EthernetLink *m_link;
    QString m_interface;
    int m_responseDelayMs = 1000;
    int m_setTimeoutMs = 3000;
    QString m_mapFile;
    SitePlan m_plan;
    QStringList m_states; // per row: what the last commissioning did, empty before
    QString m_recordPage;
    bool m_busy = false;
    bool m_running = false; // devices are being commissioned
    bool m_commissioned = false; // the plan shown was carried out
    bool m_stopRequested = false;

    QLabel *L_Problems = nullptr;
    QTableWidget *ASG_Site = nullptr;
    QLabel *L_Map = nullptr;
    QPushButton *Btn_Load_Map = nullptr;
    QPushButton *Btn_Search = nullptr;
    QCheckBox *CB_Permanent = nullptr;
    QPushButton *Btn_Commission = nullptr;
    QProgressBar *PB_Progress = nullptr;
    QPushButton *Btn_Stop = nullptr;
    QLabel *L_Status = nullptr;
    QPushButton *Btn_Open_Record = nullptr;
    QPushButton *Btn_Close = nullptr;
};
