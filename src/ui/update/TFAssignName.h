#pragma once
#include "ui/update/DcpSetDialog.h"

class QLineEdit;

// "Assign name…" of the device search: the name of station for the chosen device, from the
// configuration, judged by the name-of-station rule.
class TFAssignName final : public DcpSetDialog {
    Q_OBJECT
public:
    TFAssignName(Globals &globals, Prompts &prompts, QWidget *parent = nullptr);

    QString name() const;
    void Set_Lang() override;

protected:
    void fill(const ParGenFields &fields) override;
    QString check() const override;
    QString question() const override;
    QString heldByAnother() const override;
    QWidget *firstField() const override;

private:
    QLabel *L_Name = nullptr;
    QLineEdit *E_Name = nullptr;
};
