#pragma once
#include <QHash>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>

class QScrollArea;
class QWidget;

// Keeps a window inside the available area of the screen it opens on, at the system's scaling. A window
// of fixed size larger than that area shows its controls in a scroll area as large as the area allows;
// the widgets of its bottom strip (OK and Cancel) stay below the scroll area, always in view. A window
// that fits is left exactly as it is built; a sizeable one is only made smaller.
//
// The window's own code keeps sizing and placing its controls as designed, in its own coordinates:
// every change of the window's size or of a strip widget's place is taken as the new design and fitted.
class ScreenFit : public QObject {
    Q_OBJECT
public:
    // Once the window has built its controls; the window owns what is installed.
    static ScreenFit *install(QWidget *window, const QList<QWidget *> &bottomStrip = {});
    // The one installed on a window, if any.
    static ScreenFit *of(const QWidget *window);

    // The size the window's code gave it.
    QSize designedSize() const { return m_designed; }
    // The scroll area once the window needed one (it stays, at full size where the window fits).
    QScrollArea *scrollArea() const { return m_area; }
    // Whether some of the window's controls are out of view now, to be scrolled to.
    bool scrolls() const;

    // Fits the window to its screen; done when it is shown and whenever its design changes.
    void fit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ScreenFit(QWidget *window, const QList<QWidget *> &bottomStrip);
    QSize room() const;
    void wrap();
    void place(const QSize &size);

    QWidget *m_window;
    QList<QPointer<QWidget>> m_strip;
    QHash<QWidget *, QPoint> m_stripPlaces; // as designed, in the window's coordinates
    QHash<QWidget *, QPoint> m_placedAt;    // where the fit put them, in the strip's
    QSize m_designed;
    QSize m_fitted;
    bool m_sizeable;
    QScrollArea *m_area = nullptr;
    QWidget *m_content = nullptr;
    QWidget *m_stripPanel = nullptr;
    bool m_adjusting = false;
};
