#pragma once
#include "core/discovery/DcpDiscovery.h"

#include <QDialog>

#include <memory>
#include <optional>

class Prompts;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
struct Globals;

// The search for PROFINET devices of the update dialog: the devices that answer on one network
// interface, ours marked; Blink makes the chosen one flash, Use hands its address to the update
// dialog. Created once with the update dialog and reused; the chosen interface lasts for the run.
class TFDeviceSearch : public QDialog {
    Q_OBJECT
public:
    TFDeviceSearch(Globals &globals, Prompts &prompts, QWidget *parent = nullptr);
    ~TFDeviceSearch() override;

    void Set_Lang();

    // Seams: the platform's link and a response delay of 1 s by default.
    void setLink(std::unique_ptr<EthernetLink> link);
    void setResponseDelay(int ms) { m_responseDelayMs = ms; }

    // The IPv4 address (host order) of the device chosen with Use.
    std::optional<quint32> chosenAddress() const { return m_chosen; }

    void Btn_FindClick();
    void Btn_BlinkClick();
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
    const Dcp::Device *selectedDevice() const;
    QString chosenInterface() const;
    void setBusy(bool busy);

    Globals &m_globals;
    Prompts &m_prompts;
    std::unique_ptr<EthernetLink> m_link;
    int m_responseDelayMs = DcpDiscovery::DefaultResponseDelayMs;
    QList<Dcp::Device> m_devices;
    QString m_interface; // remembered for the run
    std::optional<quint32> m_chosen;
    bool m_busy = false;
    bool m_closedWhileBusy = false;

    QLabel *L_Interface = nullptr;
    QComboBox *CB_Interface = nullptr;
    QPushButton *Btn_Find = nullptr;
    QTableWidget *ASG_Devices = nullptr;
    QLabel *L_Status = nullptr;
    QPushButton *Btn_Blink = nullptr;
    QPushButton *Btn_Use = nullptr;
    QPushButton *Btn_Close = nullptr;
};
