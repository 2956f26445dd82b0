#pragma once
#include <QDialog>
#include <functional>

class QPushButton;

struct Globals;

// Product name, version and codes. Its texts are fixed English and do not follow the language, but for
// the button that opens the guide.
class TFAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFAbout(const Globals &globals, QWidget *parent = nullptr);

    // What the Guide button does; without it the button is not shown.
    std::function<void(QWidget *over)> openGuide;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void openHomePage();
    const Globals &m_globals;
    QPushButton *Btn_Guide;
};
