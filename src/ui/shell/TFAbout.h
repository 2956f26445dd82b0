#pragma once
#include <QDialog>

struct Globals;

// Product name, version and codes. Its texts are fixed English and do not follow the language.
class TFAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFAbout(const Globals &globals, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void openHomePage();
    const Globals &m_globals;
};
