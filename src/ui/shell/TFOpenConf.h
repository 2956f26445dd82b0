#pragma once
#include <QDialog>
#include <QStringList>

struct Globals;
class QLabel;
class QListWidget;
class QPushButton;
class TitlePanel;
class ButtonPanel;

// Lists the existing configurations and lets the user pick one.
class TFOpenConf : public QDialog {
    Q_OBJECT
public:
    explicit TFOpenConf(Globals &globals, QWidget *parent = nullptr);
    void Set_Lang();

    // The chosen configuration name, read by the main window after OK.
    QString Name_Conf;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void FormShow();
    void ListBox1Click();

    Globals &m_globals;
    QStringList m_names;
    TitlePanel *m_title;
    ButtonPanel *m_buttons;
    QLabel *Label1;
    QListWidget *ListBox1;
    QPushButton *Btn_OK;
    QPushButton *Btn_Cancel;
};
