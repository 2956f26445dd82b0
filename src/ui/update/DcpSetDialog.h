#pragma once
#include "core/comm/ParGen.h"
#include "core/discovery/DcpFrame.h"

#include <QDialog>
#include <QList>

#include <functional>

class Prompts;
class QCheckBox;
class QLabel;
class QPushButton;
struct Globals;

// The small dialogs of the device search that prepare one DCP Set for the chosen device: the values
// start from the open configuration's ParGen.xml and stay editable, are judged by the rules of the
// communication settings, and a question names the device before the dialog closes with OK. The
// value is kept permanently unless the user clears "Permanent". Nothing is sent here: the search
// window sends what the dialog accepted.
class DcpSetDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int Width = 320;

    DcpSetDialog(Globals &globals, Prompts &prompts, QWidget *parent);

    // The device the next showing is for, and the other devices the search listed with it.
    void setDevice(const Dcp::Device &device, const QList<Dcp::Device> &listed = {});
    Dcp::Storage storage() const;

    virtual void Set_Lang();
    void Btn_OKClick();

protected:
    void showEvent(QShowEvent *event) override;
    // Puts the values of the configuration into the fields.
    virtual void fill(const ParGenFields &fields) = 0;
    // The message of the first rule the fields break; empty when they pass.
    virtual QString check() const = 0;
    // What is about to be sent to which device.
    virtual QString question() const = 0;
    // A sentence naming the other listed devices that already hold the value; empty when none does.
    virtual QString heldByAnother() const = 0;
    // The MAC addresses of the other listed devices for which held is true, separated by commas.
    QString othersWhere(const std::function<bool(const Dcp::Device &)> &held) const;
    virtual QWidget *firstField() const = 0;
    // Places the permanent check box and the buttons below the fields, which end at fieldsBottom,
    // and gives the window its height.
    void placeFooter(int fieldsBottom);

    Globals &m_globals;
    Prompts &m_prompts;
    Dcp::Device m_device;
    QList<Dcp::Device> m_others;

private:
    QLabel *L_Device = nullptr;
    QCheckBox *CB_Permanent = nullptr;
    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;
};
