#pragma once
#include <QDialog>

struct Globals;
class Prompts;
class QLabel;
class QLineEdit;
class QPushButton;
class TitlePanel;

// Asks for the name of a new configuration and creates it.
class TFNew_Project : public QDialog {
    Q_OBJECT
public:
    TFNew_Project(Globals &globals, Prompts &prompts, QWidget *parent = nullptr);
    void Set_Lang();

public slots:
    void Btn_OKClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();

    Globals &m_globals;
    Prompts &m_prompts;
    TitlePanel *m_title;
    QLabel *Label1;
    QLineEdit *E_New_Proj;
    QPushButton *Btn_OK;
    QPushButton *Btn_Cancel;
};
