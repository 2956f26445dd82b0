#pragma once
#include "core/discovery/DcpDiscovery.h"

#include <QDialog>

#include <memory>
#include <optional>

class Prompts;
class QComboBox;
class QLabel;
class QPushButton;
class DcpSetDialog;
class QTableWidget;
class TFAssignAddress;
class TFAssignName;
struct Globals;

// The search for PROFINET devices of the update dialog: the devices that answer on one network
// interface, ours marked, with the state of their address. For the chosen device: Blink makes it
// flash; "Assign name…" and "Assign address…" give it the configuration's name of station and
// address, "Assign name and address…" both in one step (the name first: a device may not use an
// address until it has a name), and the factory reset takes both away (each after a question), after
// which the row shows what the device holds now; Use hands its address to the update dialog. Created once with the update
// dialog and reused; the chosen interface lasts for the run.
class TFDeviceSearch : public QDialog {
    Q_OBJECT
public:
    TFDeviceSearch(Globals &globals, Prompts &prompts, QWidget *parent = nullptr);
    ~TFDeviceSearch() override;

    void Set_Lang();

    // Seams: the platform's link, a response delay of 1 s, the time a device has to answer a Set, and
    // the most devices one search lists.
    void setLink(std::unique_ptr<EthernetLink> link);
    void setResponseDelay(int ms) { m_responseDelayMs = ms; }
    void setSetTimeout(int ms) { m_setTimeoutMs = ms; }
    void setDeviceLimit(int limit) { m_deviceLimit = limit; }

    // The IPv4 address (host order) of the device chosen with Use.
    std::optional<quint32> chosenAddress() const { return m_chosen; }

    TFAssignName *assignNameDialog() const { return m_assignName; }
    TFAssignAddress *assignAddressDialog() const { return m_assignAddress; }

    void Btn_FindClick();
    void Btn_BlinkClick();
    void Btn_Assign_NameClick();
    void Btn_Assign_AddressClick();
    void Btn_Assign_BothClick();
    void Btn_ResetClick();
    void Btn_UseClick();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void FormShow();
    EthernetLink::Error fillInterfaces();
    void showDevices(const QList<Dcp::Device> &devices);
    void showFailure(const EthernetLink::Error &error);
    void updateButtons();
    void placeActions();
    int selectedRow() const;
    const Dcp::Device *selectedDevice() const;
    QString chosenInterface() const;
    void setBusy(bool busy);
    // Whether the window may be closed while an exchange runs: a search or a Blink may be left, but a
    // Set stays on screen until the device answered or the wait ended, so that the user learns whether
    // the device took the change (and the window is not opened again while the Set still runs).
    enum class Leaving { Allowed, AfterTheAnswer };
    // Runs one exchange with the devices while the window shows it is busy, its status line cleared;
    // false when the window was closed meanwhile (the result then goes nowhere).
    bool whileBusy(const std::function<void(DcpDiscovery &)> &exchange, Leaving leaving = Leaving::Allowed);
    // Shows the dialog for the chosen device (its row in row); true when it closed with OK.
    bool prepareSet(DcpSetDialog *dialog, int &row);
    // Says how the Set went; after a done one the device is asked again and its row shows what it
    // holds now (found by name, when it has one).
    void afterSet(int row, const DcpDiscovery::SetResult &result, const QString &nameNow, int doneText);
    // Asks the device of the row again and shows what it holds now; doneText (when not 0) goes to the
    // status line once it answered.
    void refreshRow(int row, const QString &nameNow, int doneText);

    Globals &m_globals;
    Prompts &m_prompts;
    std::unique_ptr<EthernetLink> m_link;
    int m_responseDelayMs = DcpDiscovery::DefaultResponseDelayMs;
    int m_setTimeoutMs = DcpDiscovery::SetTimeoutMs;
    int m_deviceLimit = DcpDiscovery::MaxDevices;
    QList<Dcp::Device> m_devices;
    QString m_interface; // remembered for the run
    std::optional<quint32> m_chosen;
    bool m_busy = false;
    bool m_closedWhileBusy = false;
    bool m_holdOpen = false; // a Set is under way

    QLabel *L_Interface = nullptr;
    QComboBox *CB_Interface = nullptr;
    QPushButton *Btn_Find = nullptr;
    QTableWidget *ASG_Devices = nullptr;
    QPushButton *Btn_Blink = nullptr;
    QPushButton *Btn_Assign_Name = nullptr;
    QPushButton *Btn_Assign_Address = nullptr;
    QPushButton *Btn_Assign_Both = nullptr;
    QPushButton *Btn_Reset = nullptr;
    QLabel *L_Status = nullptr;
    QPushButton *Btn_Use = nullptr;
    QPushButton *Btn_Close = nullptr;
    TFAssignName *m_assignName = nullptr;
    TFAssignAddress *m_assignAddress = nullptr;
};
