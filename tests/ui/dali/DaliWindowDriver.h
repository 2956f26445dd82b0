#pragma once
// Drives the DALI Access window through its controls, as a user would: clicks on buttons, tabs and check
// boxes, typing into cell editors and picking drop-down entries from their lists.
#include "core/dali/Dali2Access.h"
#include "core/dali/DaliAccess.h"
#include "core/shell/Globals.h"
#include "ui/common/GridModel.h"
#include "ui/common/GridView.h"
#include "ui/dali/TFDALI_Access.h"
#include "ScriptedPrompts.h"
#include "TestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

// The columns of the rule tables, plain ints as the suites' data tables want them.
constexpr int SaEnable = 1, SaDevSen = 2, SaType = 3, SaCh = 4, SaInstance = 5, SaCommand = 6, SaFunction = 9,
              SaPosition = 10, SaNumBytes = 11, SaMnemonic = 12;
constexpr int FnFunction = 1, FnCondition = 2, FnValue = 3, FnChannel = 4, FnVal = 5, FnNext = 6, FnMnemonic = 7;

struct DaliWindowDriver {
    QTemporaryDir dir;
    Globals g;
    ScriptedPrompts prompts;

    DaliWindowDriver()
    {
        g.strings.Build_English_Table();
        g.softwareCode = QStringLiteral("GS30517");
        useFolder(dir.path());
    }

    void useFolder(const QString &folder)
    {
        g.activeConfigFolder = folder;
        g.daliAccessPath = QDir(folder).filePath(QLatin1String(DaliAccess::FileName));
        g.dali2AccessPath = QDir(folder).filePath(QLatin1String(Dali2Access::FileName));
    }

    template <class T>
    static T *find(QWidget *w, const char *name)
    {
        T *c = w->findChild<T *>(QLatin1String(name));
        if (!c)
            qWarning("control %s missing", name);
        return c;
    }

    static void click(QWidget *w, const char *button)
    {
        QPushButton *b = find<QPushButton>(w, button);
        QVERIFY2(b && b->isVisible(), button);
        QTest::mouseClick(b, Qt::LeftButton);
    }

    static void page(QWidget *w, int index)
    {
        auto *tabs = find<QTabWidget>(w, "PC_DALI");
        QTabBar *bar = tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        QCOMPARE(tabs->currentIndex(), index);
    }

    // Shows the window on a page and gives that page's table.
    static GridView *showPage(TFDALI_Access &w, int index)
    {
        w.show();
        page(&w, index);
        static const char *const tables[] = {"ACG_DALI_Device", "ASG", "ACG"};
        return find<GridView>(&w, tables[index]);
    }

    static QModelIndex at(GridView *view, int row, int column) { return view->model()->index(row - 1, column); }

    // Clicks the check box of a cell (table row numbering).
    static void toggle(GridView *view, int row, int column)
    {
        const QModelIndex i = at(view, row, column);
        view->scrollTo(i);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(i).center());
    }

    // The cell editor that is open now, if any.
    static QWidget *openedEditor(GridView *view)
    {
        for (QWidget *w : view->viewport()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (w->isVisible())
                return w;
        return nullptr;
    }

    static QWidget *openEditor(GridView *view, int row, int column)
    {
        const QModelIndex i = at(view, row, column);
        view->scrollTo(i);
        view->setCurrentIndex(i);
        QTest::keyClick(view, Qt::Key_F2);
        QCoreApplication::processEvents();
        return openedEditor(view);
    }

    // Types a text into a text cell and confirms it with Enter.
    static void type(GridView *view, int row, int column, const QString &text)
    {
        auto *edit = qobject_cast<QLineEdit *>(openEditor(view, row, column));
        QVERIFY2(edit, "no line editor");
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    // The entries a drop-down cell offers right now, or nullopt when its editor is not a drop-down.
    static std::optional<QStringList> entries(GridView *view, int row, int column)
    {
        auto *combo = qobject_cast<QComboBox *>(openEditor(view, row, column));
        if (!combo)
            return std::nullopt;
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        combo->hidePopup();
        QTest::keyClick(combo, Qt::Key_Escape);
        QCoreApplication::processEvents();
        return items;
    }

    // Where a key goes now: the list that is dropped down, else the widget with the keyboard focus.
    static QWidget *keyTarget()
    {
        if (QWidget *popup = QApplication::activePopupWidget())
            return popup->focusWidget() ? popup->focusWidget() : popup;
        return QApplication::focusWidget();
    }

    // Types as a user does, each key to where the keyboard is: \t is Tab, \r Return, \b Backspace,
    // \x1b Esc, \x1f Alt+Down; every other character is typed as it is.
    static void keys(const QString &script)
    {
        for (const QChar ch : script) {
            QWidget *target = keyTarget();
            QVERIFY2(target, "nothing has the keyboard focus");
            switch (ch.unicode()) {
            case '\t': QTest::keyClick(target, Qt::Key_Tab); break;
            case '\r': QTest::keyClick(target, Qt::Key_Return); break;
            case '\b': QTest::keyClick(target, Qt::Key_Backspace); break;
            case 0x1b: QTest::keyClick(target, Qt::Key_Escape); break;
            case 0x1f: QTest::keyClick(target, Qt::Key_Down, Qt::AltModifier); break;
            default: QTest::keyClick(target, ch.toLatin1()); break;
            }
            QCoreApplication::processEvents();
        }
    }

    // Makes a cell current without opening it, the window active and the table focused, as after a click.
    static void goTo(GridView *view, int row, int column)
    {
        QWidget *window = view->window();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        const QModelIndex i = at(view, row, column);
        view->scrollTo(i);
        view->setFocus();
        view->setCurrentIndex(i);
        QVERIFY(!openedEditor(view));
    }

    // Picks an entry from a drop-down cell's list with the mouse.
    static void pick(GridView *view, int row, int column, const QString &entry)
    {
        auto *combo = qobject_cast<QComboBox *>(openEditor(view, row, column));
        QVERIFY2(combo, "no drop-down editor");
        combo->showPopup();
        QCoreApplication::processEvents();
        const int n = combo->findText(entry, Qt::MatchExactly | Qt::MatchCaseSensitive);
        QVERIFY2(n >= 0, qPrintable(entry));
        QAbstractItemView *list = combo->view();
        const QModelIndex item = list->model()->index(n, 0);
        list->scrollTo(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
        QCoreApplication::processEvents();
        if (QWidget *still = openedEditor(view))
            QTest::keyClick(still, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
};
