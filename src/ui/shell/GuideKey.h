#pragma once
#include <QObject>
#include <QString>

class TFGuide;
class QWidget;

// F1 in any window of the program opens the guide at the section of that window.
class GuideKey : public QObject {
    Q_OBJECT
public:
    explicit GuideKey(TFGuide &guide, QObject *parent = nullptr);

    // The guide's anchor for a window, from its class; empty (the top of the guide) for one it does
    // not describe on its own.
    static QString sectionOf(const QWidget *window);
    // Every window class the guide has a section for, with the anchor.
    static QList<QPair<QString, QString>> sections();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TFGuide &m_guide;
};
