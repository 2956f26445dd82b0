#pragma once
#include "core/comm/ParGen.h"

#include <QDialog>
#include <QStringList>
#include <array>

struct Globals;
class Prompts;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TitlePanel;

// Step 2: the configuration's PROFINET parameters and DALI options, saved to ParGen.xml on OK.
// Created once and reused: the collapse state of the two groups lasts for the run.
class TFParGen : public QDialog {
    Q_OBJECT
public:
    TFParGen(Globals &globals, Prompts &prompts, QWidget *parent = nullptr);

    void Set_Lang();
    // Puts Count_Output_Bytes into E_NB_OUT_PROFINET; on failure shows the error and keeps the old value.
    void Load_DALI_Config();
    // The value rules in their fixed order; shows the first failure.
    bool Controllo_Dati();
    void Move_GroupBoxs();

    bool Is_Change() const { return m_isChange; }
    bool GB_PROFINET_Visible() const { return m_profinetVisible; }
    bool GB_DALI_Visible() const { return m_daliVisible; }

    // The fields as the file's values, and back.
    ParGenFields fields() const;
    void setFields(const ParGenFields &fields);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildProfinetGroup();
    void buildDaliGroup();
    void setTabOrder();
    void connectChangeTracking();
    void FormShow();
    void Btn_OKClick();
    void Btn_CancelClick();
    bool confirmNameOfStation();
    // The address rules of IPv4 and PROFINET, as a warning: true when they pass or the user keeps the values.
    bool confirmAddress();
    void setProfinetExpanded(bool expanded);
    void setDaliExpanded(bool expanded);
    bool octetKeyPress(QLineEdit *field, QKeyEvent *key);
    void showPendingErrors();

    Globals &m_globals;
    Prompts &m_prompts;
    bool m_isChange = false;
    bool m_profinetVisible = true;
    bool m_daliVisible = true;
    bool m_inShow = false;
    QStringList m_pendingErrors; // errors met while showing, shown once the window is up

    TitlePanel *m_title;

    QGroupBox *GB_PROFINET;
    QLabel *L_PROFINET_IP_Add;
    QLabel *L_PROFINET_Subnet_Mask;
    QCheckBox *CB_PROFINET_EN_GAT;
    QLabel *L_PROFINET_Port;
    QLineEdit *E_PROFINET_Port;
    QLabel *L_PROFINET_Name_Station;
    QLineEdit *E_Profinet_Name_Station;
    QLabel *L_PROFINET_Byte_IN;
    QLineEdit *E_NB_IN_PROFINET;
    QLabel *L_PROFINET_Byte_OUT;
    QLineEdit *E_NB_OUT_PROFINET;
    QToolButton *Btn_PROFINET_Collapse;
    QToolButton *Btn_PROFINET_Expande;
    // IP1..IP4, SM1..SM4, GAT1..GAT4: the order "." moves through.
    std::array<QLineEdit *, 12> m_octets{};

    QGroupBox *GB_DALI;
    QLabel *L_DALI_Console_Port;
    QLineEdit *E_DALI_Console_Port;
    QCheckBox *CB_DALI_Disable_Scan;
    QCheckBox *CB_DALI_En_DALI2;
    QToolButton *Btn_DALI_Collapse;
    QToolButton *Btn_DALI_Expande;

    QPushButton *Btn_OK;
    QPushButton *Btn_Cancel;
};
