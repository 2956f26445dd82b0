#include "ui/common/TableKeys.h"
#include "ui/common/GridView.h"

#include <QAbstractButton>
#include <QKeySequence>
#include <QShortcut>
#include <QTabWidget>

#include <functional>

namespace TableKeys {

namespace {

// Active while the focus is in the table, its editors and their dropped-down lists.
void onKeys(QAbstractItemView *table, const QList<QKeySequence> &keys, const std::function<void()> &action)
{
    for (const QKeySequence &key : keys) {
        auto *shortcut = new QShortcut(key, table);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        shortcut->setAutoRepeat(false);
        QObject::connect(shortcut, &QShortcut::activated, table, action);
        // Two sequences that a platform may both see in one key press (Shift+Tab as Backtab, with or
        // without Shift) make it ambiguous: it still means the same.
        QObject::connect(shortcut, &QShortcut::activatedAmbiguously, table, action);
    }
}

}

void confirmWith(QAbstractItemView *table, QAbstractButton *ok)
{
    onKeys(table, {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}, [ok] {
        if (ok->isVisible() && ok->isEnabled())
            ok->click();
    });
}

void switchPagesFrom(GridView *table, QTabWidget *pages)
{
    const auto step = [table, pages](int by) {
        table->commitOpenEditor();
        const int count = pages->count();
        int page = pages->currentIndex();
        for (int tried = 0; tried < count; ++tried) {
            page = (page + by + count) % count;
            if (pages->isTabEnabled(page))
                break;
        }
        pages->setCurrentIndex(page);
        if (QWidget *shown = pages->currentWidget()) {
            if (auto *next = shown->findChild<QAbstractItemView *>())
                next->setFocus(Qt::TabFocusReason);
            else
                pages->tabBar()->setFocus(Qt::TabFocusReason);
        }
    };
    // Shift+Tab arrives as Backtab, with or without Shift among the modifiers.
    onKeys(table, {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)},
           [step] { step(1); });
    onKeys(table,
           {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
            QKeySequence(Qt::CTRL | Qt::Key_Backtab), QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
           [step] { step(-1); });
}

}
