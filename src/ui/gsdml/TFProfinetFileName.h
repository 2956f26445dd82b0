#pragma once
#include <QDate>
#include <QDialog>
#include <QString>

struct Globals;
class Prompts;
class QLabel;
class QLineEdit;
class QPushButton;
class TitlePanel;
class ButtonPanel;

// Asks for the name of the GSDML file: fixed front part, the user's part, and the date of the day the
// window was created (the date does not move on while the program runs).
class TFProfinetFileName : public QDialog {
    Q_OBJECT
public:
    TFProfinetFileName(Globals &globals, Prompts &prompts, QWidget *parent = nullptr);
    // With the date part taken from the given day instead of today.
    TFProfinetFileName(Globals &globals, Prompts &prompts, const QDate &creationDate, QWidget *parent = nullptr);

    void Set_Lang();

    // The name composed at the last OK; empty before the first one.
    QString Name_File_XML() const { return m_nameFileXml; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Btn_OKClick();

    Globals &m_globals;
    Prompts &m_prompts;
    QString m_nameFileXml;

    TitlePanel *m_title;
    ButtonPanel *m_buttons;
    QLabel *m_label1;
    QLabel *m_label2;
    QLabel *m_fix1;
    QLabel *m_label4;
    QLineEdit *m_user;
    QLabel *m_label5;
    QLabel *m_fix2;
};
