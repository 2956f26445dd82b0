#pragma once
#include <QWidget>

struct Globals;
class Prompts;
class QTextBrowser;

// The guide for the engineer, shipped with the program as one HTML page with its pictures. It opens
// over the window it was asked from, so that a modal dialog does not block it, and keeps its place and
// size for the run.
class TFGuide : public QWidget {
    Q_OBJECT
public:
    TFGuide(const Globals &globals, Prompts &prompts, const QString &page, QWidget *parent = nullptr);

    // Shows the guide at the section with the given anchor (the top when empty), over the given window.
    // A guide that cannot be found is said so, and nothing opens.
    void showSection(const QString &anchor, QWidget *over);

    QString page() const { return m_page; }

private:
    const Globals &m_globals;
    Prompts &m_prompts;
    QString m_page;
    QTextBrowser *M_Guide;
    bool m_loaded = false;
    bool m_placed = false;
};
