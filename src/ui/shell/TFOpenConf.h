#pragma once
#include <QDialog>
#include <QStringList>
#include <memory>

struct Globals;
class Prompts;
class DialogPrompts;
class QLabel;
class QListWidget;
class QPushButton;
class TitlePanel;
class ButtonPanel;

// Lists the existing configurations and lets the user pick one.
class TFOpenConf : public QDialog {
    Q_OBJECT
public:
    // Without prompts the dialog asks through the system's own dialogs.
    explicit TFOpenConf(Globals &globals, QWidget *parent = nullptr, Prompts *prompts = nullptr);
    ~TFOpenConf() override;
    void Set_Lang();

    // The chosen configuration name, read by the main window after OK.
    QString Name_Conf;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void FormShow();
    void ListBox1Click();
    void Btn_ExportClick();
    void Btn_ImportClick();

    Globals &m_globals;
    QStringList m_names;
    TitlePanel *m_title;
    ButtonPanel *m_buttons;
    QLabel *Label1;
    QListWidget *ListBox1;
    QPushButton *Btn_OK;
    QPushButton *Btn_Cancel;
    // Carrying a configuration to another workstation, at the left of the button panel.
    std::unique_ptr<DialogPrompts> m_ownPrompts;
    Prompts &m_prompts;
    QPushButton *Btn_Export;
    QPushButton *Btn_Import;
};
