#pragma once
#include <QWidget>

class QLabel;
class QPushButton;

// The 69-pixel title panel across the top of the small dialogs: the software code in large grey
// letters (L_SW_Code) and a one-line description (L_SW_Desc).
class TitlePanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int Height = 69;
    explicit TitlePanel(const QString &softwareCode, QWidget *parent);
    void setDescription(const QString &text);
    QLabel *codeLabel() const { return m_code; }
    QLabel *descriptionLabel() const { return m_desc; }

private:
    QLabel *m_code;
    QLabel *m_desc;
};

// The 40-pixel panel across the bottom of the small dialogs with its two 110 x 28 buttons
// (OK and Cancel), right-aligned. OK is the dialog's default button.
class ButtonPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int Height = 40;
    explicit ButtonPanel(QWidget *parent);
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPushButton *m_ok;
    QPushButton *m_cancel;
};
