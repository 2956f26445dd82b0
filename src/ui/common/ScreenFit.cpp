#include "ui/common/ScreenFit.h"
#include "ui/common/WindowPlacement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>

#include <algorithm>

ScreenFit *ScreenFit::install(QWidget *window, const QList<QWidget *> &bottomStrip)
{
    if (ScreenFit *existing = of(window))
        return existing;
    return new ScreenFit(window, bottomStrip);
}

ScreenFit *ScreenFit::of(const QWidget *window)
{
    return window ? window->findChild<ScreenFit *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

ScreenFit::ScreenFit(QWidget *window, const QList<QWidget *> &bottomStrip)
    : QObject(window)
    , m_window(window)
    , m_designed(window->size())
    , m_sizeable(window->minimumSize() != window->maximumSize())
{
    window->installEventFilter(this);
    for (QWidget *w : bottomStrip) {
        if (!w || w->parentWidget() != window)
            continue;
        m_strip << w;
        m_stripPlaces.insert(w, w->pos());
        w->installEventFilter(this);
    }
    // Moving through the controls with the keyboard (Tab, Enter) brings the one reached into view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (m_area && now && m_content->isAncestorOf(now))
            m_area->ensureWidgetVisible(now);
    });
}

bool ScreenFit::scrolls() const
{
    return m_area && (m_content->width() > m_area->width() || m_content->height() > m_area->height());
}

QSize ScreenFit::room() const
{
    const QWidget *anchor = m_window->parentWidget() ? m_window->parentWidget()->window() : m_window;
    const QScreen *screen = anchor->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    return screen->availableGeometry().size().shrunkBy(WindowPlacement::expectedFrame(m_window, anchor));
}

void ScreenFit::fit()
{
    if (m_adjusting)
        return;
    const QScopedValueRollback<bool> adjusting(m_adjusting, true);
    const QSize room = this->room();
    if (m_sizeable) {
        const QSize size = m_window->size().boundedTo(room).expandedTo(m_window->minimumSize());
        if (size != m_window->size())
            m_window->resize(size);
        return;
    }
    if (!m_area && m_designed.width() <= room.width() && m_designed.height() <= room.height())
        return;
    if (!m_area)
        wrap();
    place(room);
}

void ScreenFit::wrap()
{
    QWidget *focus = m_window->focusWidget();
    m_area = new QScrollArea(m_window);
    m_area->setObjectName(QStringLiteral("ScreenFitArea"));
    m_area->setFrameShape(QFrame::NoFrame);
    // Tab goes through the controls, never to the area itself.
    m_area->setFocusPolicy(Qt::NoFocus);
    m_stripPanel = new QWidget(m_window);
    m_stripPanel->setObjectName(QStringLiteral("ScreenFitStrip"));
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("ScreenFitContent"));
    // Children keep their creation order, and so their Tab order; a reparented widget is hidden until
    // shown again.
    for (QWidget *child : m_window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child == m_area || child == m_stripPanel || child->isWindow())
            continue;
        const bool shown = !child->isHidden();
        const QRect geometry = child->geometry();
        child->setParent(m_strip.contains(child) ? m_stripPanel : m_content);
        child->setGeometry(geometry);
        child->setVisible(shown);
    }
    m_area->setWidget(m_content);
    m_area->show();
    m_stripPanel->show();
    if (focus)
        focus->setFocus();
}

void ScreenFit::place(const QSize &room)
{
    int stripTop = m_designed.height();
    for (const QPointer<QWidget> &w : std::as_const(m_strip))
        if (w)
            stripTop = std::min(stripTop, m_stripPlaces.value(w).y());
    const int stripHeight = m_designed.height() - stripTop;
    const QSize content(m_designed.width(), stripTop);
    const int bar = m_area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_area);

    // Where a scroll bar is needed, the window grows by its width where the screen has room for it.
    int width = std::min(m_designed.width(), room.width());
    int height = std::min(m_designed.height(), room.height());
    bool across = false;
    bool down = false;
    for (int pass = 0; pass < 3; ++pass) {
        across = content.width() > width - (down ? bar : 0);
        down = content.height() > height - stripHeight - (across ? bar : 0);
        width = std::min(m_designed.width() + (down ? bar : 0), room.width());
        height = std::min(m_designed.height() + (across ? bar : 0), room.height());
    }

    m_content->setFixedSize(content);
    m_fitted = QSize(width, height);
    m_window->setFixedSize(m_fitted);
    m_area->setGeometry(0, 0, width, height - stripHeight);
    m_stripPanel->setGeometry(0, height - stripHeight, width, stripHeight);
    for (const QPointer<QWidget> &w : std::as_const(m_strip)) {
        if (!w)
            continue;
        const QPoint at = m_stripPlaces.value(w) - QPoint(0, stripTop);
        m_placedAt.insert(w, at);
        w->move(at);
    }
}

bool ScreenFit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        if (event->type() == QEvent::Show && !event->spontaneous()) {
            fit();
        } else if (event->type() == QEvent::Resize && !event->spontaneous() && !m_adjusting) {
            // The window's code gave it a new size: that is the design now. A resize that only carries
            // out the fitted size (announced late, while the window was hidden) is none.
            const QSize size = static_cast<QResizeEvent *>(event)->size();
            if (size != m_fitted || !m_area) {
                m_designed = size;
                // A hidden window is fitted when it is shown. Its late resize events can also come while
                // Qt renders another window with updates switched off for the moment, and widgets made
                // then would keep them off.
                if (m_window->isVisible())
                    fit();
            }
        }
    } else if (event->type() == QEvent::Move && !m_adjusting) {
        auto *w = static_cast<QWidget *>(watched);
        if (m_stripPlaces.contains(w) && w->pos() != m_placedAt.value(w, QPoint(-1, -1))) {
            m_stripPlaces.insert(w, w->pos());
            if (m_area && m_window->isVisible())
                fit();
        }
    }
    return QObject::eventFilter(watched, event);
}
