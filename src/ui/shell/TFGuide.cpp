#include "ui/shell/TFGuide.h"

#include "core/shell/Globals.h"
#include "ui/common/Prompts.h"
#include "ui/common/UiStyle.h"
#include "ui/common/WindowPlacement.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

TFGuide::TFGuide(const Globals &globals, Prompts &prompts, const QString &page, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_globals(globals)
    , m_prompts(prompts)
    , m_page(page)
{
    setObjectName(QStringLiteral("FGuide"));
    UiStyle::applyWindowLook(this);
    M_Guide = new QTextBrowser(this);
    M_Guide->setObjectName(QStringLiteral("M_Guide"));
    // Links to other places (the project's web pages) go to the system's browser.
    M_Guide->setOpenExternalLinks(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(M_Guide);
    resize(820, 640);
    // Esc closes it, as it closes the dialogs it opens over.
    auto *close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
}

void TFGuide::showSection(const QString &anchor, QWidget *over)
{
    if (!QFileInfo(m_page).isFile()) {
        m_prompts.error(over, m_globals.str(32).arg(QDir::toNativeSeparators(m_page)));
        return;
    }
    if (over && parentWidget() != over) {
        const QRect place = geometry();
        const bool wasShown = isVisible();
        setParent(over, Qt::Window);
        if (wasShown)
            setGeometry(place);
    }
    setWindowTitle(m_globals.str(30));
    if (!m_loaded) {
        M_Guide->setSource(QUrl::fromLocalFile(m_page));
        m_loaded = true;
    }
    if (anchor.isEmpty())
        M_Guide->scrollToAnchor(QString());
    else
        M_Guide->scrollToAnchor(anchor);
    if (!m_placed) {
        // The first time, sized to fit the screen and centred on it; later where the user left it.
        if (QScreen *screen = over ? over->screen() : QGuiApplication::primaryScreen())
            resize(size().boundedTo(screen->availableGeometry().size() - QSize(40, 60)));
        WindowPlacement::centreOnScreen(this, over);
        m_placed = true;
    }
    show();
    raise();
    activateWindow();
}
