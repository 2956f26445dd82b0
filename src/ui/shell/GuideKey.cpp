#include "ui/shell/GuideKey.h"
#include "ui/shell/TFGuide.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTabWidget>
#include <QWidget>

namespace {

// One line for each window: its class and the anchor of its section in the guide (a heading's anchor:
// GuideLocation::anchorOf). A page of a window with pages has a line of its own, "class/page", where
// the guide describes the page on its own.
const QList<QPair<QString, QString>> &windowSections()
{
    static const QList<QPair<QString, QString>> table{
        {QStringLiteral("TFTessoraFirmWare"), QStringLiteral("the-main-window")},
        {QStringLiteral("TFAbout"), QStringLiteral("the-main-window")},
        {QStringLiteral("TFNew_Project"), QStringLiteral("step-1-a-new-configuration")},
        {QStringLiteral("TFOpenConf"), QStringLiteral("step-1-open-a-configuration")},
        {QStringLiteral("TFParGen"), QStringLiteral("step-2-communication-settings")},
        {QStringLiteral("TFDALI_Access"), QStringLiteral("step-3-dali-access")},
        {QStringLiteral("TFDALI_Access/TS_Select_Device"), QStringLiteral("select-device")},
        {QStringLiteral("TFDALI_Access/TS_Set_Access"), QStringLiteral("set-access-the-input-device-rules")},
        {QStringLiteral("TFDALI_Access/TS_Functions"), QStringLiteral("functions")},
        {QStringLiteral("TFProfinetFileName"), QStringLiteral("step-4-the-gsdml-file")},
        {QStringLiteral("TFBoot"), QStringLiteral("step-5-update-the-device")},
        {QStringLiteral("TFDeviceSearch"), QStringLiteral("the-device-search")},
        {QStringLiteral("TFAssignName"), QStringLiteral("commissioning-one-device")},
        {QStringLiteral("TFAssignAddress"), QStringLiteral("commissioning-one-device")},
        {QStringLiteral("TFSoftOptions"), QStringLiteral("languages-and-the-version-check")},
    };
    return table;
}

}

GuideKey::GuideKey(TFGuide &guide, QObject *parent)
    : QObject(parent)
    , m_guide(guide)
{
}

QString GuideKey::sectionOf(const QWidget *window)
{
    const auto lookUp = [](const QString &key) {
        for (const auto &entry : windowSections())
            if (entry.first == key)
                return entry.second;
        return QString();
    };
    for (const QMetaObject *m = window ? window->metaObject() : nullptr; m; m = m->superClass()) {
        const QString name = QString::fromLatin1(m->className());
        for (const QTabWidget *pages : window->findChildren<QTabWidget *>())
            if (pages->currentWidget() && pages->isVisible())
                if (const QString page = lookUp(name + QLatin1Char('/') + pages->currentWidget()->objectName()); !page.isEmpty())
                    return page;
        if (const QString section = lookUp(name); !section.isEmpty())
            return section;
    }
    return QString();
}

QList<QPair<QString, QString>> GuideKey::sections()
{
    return windowSections();
}

bool GuideKey::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_F1 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return QObject::eventFilter(watched, event);
    // The filter sees the key once for each object it travels through: act on the first only.
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
        return QObject::eventFilter(watched, event);
    QWidget *window = widget->window();
    if (window == &m_guide)
        return true;
    m_guide.showSection(sectionOf(window), window);
    return true;
}
