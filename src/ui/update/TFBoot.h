#pragma once
#include "core/update/ReachabilityCheck.h"

#include <QDialog>

#include <memory>

class IcmpEchoClient;
class ProgramLauncher;
class Prompts;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TFDeviceSearch;
class TitlePanel;
struct Globals;

// The update dialog: the device's address, what to update, the reachability check, then the update job
// and the update program. Created once and reused; the option and read-back choices it remembers last
// for the run.
class TFBoot : public QDialog {
    Q_OBJECT
public:
    enum FormType { SerialForm = 0, EthernetForm = 1 };

    static constexpr int ClientWidth = 449;
    static constexpr int IpAddressPanelHeight = 49;
    static constexpr int OptionsPanelHeight = 72;
    static constexpr int SerialPanelHeight = 51;
    static constexpr int ButtonPanelHeight = 40;
    // String table entries of the messages that stop an update (%1 and %2: paths and the system's reason).
    static constexpr int FirmwareMissingText = 850;
    static constexpr int CannotCheckText = 851;
    static constexpr int CannotStartText = 852;
    static constexpr int UpdaterApartText = 857;

    TFBoot(Globals &globals, Prompts &prompts, QWidget *parent = nullptr);
    ~TFBoot() override;

    void Set_Lang();

    // Chosen by the main window before it shows the dialog.
    void setFormType(int formType);
    int formType() const { return m_formType; }

    // The remembered choices, shown again each time the dialog opens.
    void setReadBack(bool on) { m_rememberedReadBack = on; }
    bool rememberedReadBack() const { return m_rememberedReadBack; }
    int rememberedUpdateOption() const { return m_rememberedOption; }

    // Outcome of the latest reachability check.
    int ping_res() const { return m_pingRes; }

    // Seams, with the platform's echo client, the real clock and the real launcher by default.
    void setEchoClient(std::unique_ptr<IcmpEchoClient> client);
    void setReachabilityTiming(ReachabilityCheck::Timing timing);
    void setProgramLauncher(std::unique_ptr<ProgramLauncher> launcher);
    ProgramLauncher &programLauncher() { return *m_launcher; }

    void Btn_UpdateClick();
    void update_ComPort();
    // Opens the device search; its Use puts the found address into the address fields.
    void Btn_SearchClick();
    TFDeviceSearch *deviceSearch() const { return m_deviceSearch; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    void FormShow();
    void buildIpAddressPanel();
    void buildOptionsPanel();
    void buildSerialPanel();
    void buildButtonPanel();
    void arrangePanels();
    bool KeyPress(QLineEdit *field, QKeyEvent *event);
    QString addressText() const;
    void updateOverEthernet();
    void rememberChoices();

    Globals &m_globals;
    Prompts &m_prompts;
    std::unique_ptr<IcmpEchoClient> m_echoClient;
    ReachabilityCheck::Timing m_timing;
    int m_pingRes = ReachabilityCheck::NoReplyYet;
    std::unique_ptr<ProgramLauncher> m_launcher;

    int m_formType = EthernetForm;
    int m_rememberedOption = 0;
    bool m_rememberedReadBack = true;
    bool m_checkRunning = false;
    bool m_closedDuringCheck = false;

    TitlePanel *P_Title = nullptr;
    QWidget *P_IP_Address = nullptr;
    QWidget *P_Options = nullptr;
    QWidget *P_Serial = nullptr;
    QWidget *P_Button = nullptr;
    QLabel *L_IP_Address = nullptr;
    QLineEdit *E_IP[4] = {};
    QPushButton *Btn_Search = nullptr;
    TFDeviceSearch *m_deviceSearch = nullptr;
    QLabel *L_Update_Option = nullptr;
    QComboBox *CB_Update_Options = nullptr;
    QCheckBox *CB_Update_Option_Read_Back = nullptr;
    QLabel *L_COM_Port = nullptr;
    QComboBox *CB_COM_Port = nullptr;
    QPushButton *Btn_COM_List = nullptr;
    QPushButton *Btn_Cancel = nullptr;
    QPushButton *Btn_Update = nullptr;
};
