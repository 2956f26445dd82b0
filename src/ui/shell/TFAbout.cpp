#include "ui/shell/TFAbout.h"

#include "ProductSettings.h"
#include "core/shell/Globals.h"
#include "core/shell/ProductLinks.h"
#include "ui/common/ClickableLabel.h"
#include "ui/common/LinkOpener.h"
#include "ui/common/PlainText.h"
#include "ui/common/UiStyle.h"
#include "ui/common/WindowPlacement.h"
#include "ui/common/ScreenFit.h"

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

TFAbout::TFAbout(const Globals &globals, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint)
    , m_globals(globals)
{
    setObjectName(QStringLiteral("FAbout"));
    setWindowTitle(QStringLiteral("About..."));
    UiStyle::applyWindowLook(this);
    setFixedSize(425, 148);

    auto *logo = new ClickableLabel(this);
    logo->setObjectName(QStringLiteral("I_Logo"));
    logo->setGeometry(32, 24, 81, 81);
    logo->setPixmap(UiStyle::icon(UiStyle::Glyph::Logo, 81).pixmap(81, 81));
    logo->setCursor(Qt::PointingHandCursor);
    connect(logo, &ClickableLabel::clicked, this, &TFAbout::openHomePage);

    auto label = [this](const QString &name, const QString &text, int x, int y, bool bold) {
        auto *l = new QLabel(this);
        l->setObjectName(name);
        PlainText::keep(l);
        l->setText(text);
        l->setFont(UiStyle::font(8, bold));
        l->move(x, y);
        l->adjustSize();
        return l;
    };
    label(QStringLiteral("L_Software"), QStringLiteral("Software Tessora "), 136, 20, true);
    label(QStringLiteral("L_SW_Desc"), globals.softwareDescription, 136, 38, false);
    label(QStringLiteral("L_Version"), QStringLiteral("Version :"), 136, 60, false);
    label(QStringLiteral("L_Version_Value"), QString::fromLatin1(Globals::ProgramVersion), 260, 60, true);
    label(QStringLiteral("L_SW_Code_Caption"), QStringLiteral("Software Code : "), 136, 76, false);
    label(QStringLiteral("L_SW_Code_Value"), QStringLiteral("GS30517"), 260, 76, true);
    label(QStringLiteral("L_Doc_Code"), QStringLiteral("Document Code :"), 136, 92, false);
    label(QStringLiteral("L_Doc_Code_Value"), QStringLiteral("GM30517"), 260, 92, true);

    auto *web = new ClickableLabel(this);
    web->setObjectName(QStringLiteral("L_Tarvik"));
    web->setText(QString::fromUtf8(ProductSettings::MakerWebText));
    UiStyle::makeGrey(web, 8, true);
    web->setCursor(Qt::PointingHandCursor);
    web->adjustSize();
    web->move(width() - 12 - web->width(), height() - 10 - web->height());
    connect(web, &ClickableLabel::clicked, this, &TFAbout::openHomePage);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Btn_OK"));
    ok->setGeometry(32, 114, 81, 25);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    Btn_Guide = new QPushButton(this);
    Btn_Guide->setObjectName(QStringLiteral("Btn_Guide"));
    Btn_Guide->setGeometry(121, 114, 81, 25);
    Btn_Guide->setAutoDefault(false);
    connect(Btn_Guide, &QPushButton::clicked, this, [this] {
        if (openGuide)
            openGuide(this);
    });
    ScreenFit::install(this);
}

void TFAbout::openHomePage()
{
    LinkOpener::open(ProductLinks::homePage(m_globals.softwareCode));
}

void TFAbout::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Btn_Guide->setText(m_globals.str(30));
    PlainText::setHint(Btn_Guide, m_globals.str(31));
    Btn_Guide->setVisible(bool(openGuide));
    if (!event->spontaneous())
        WindowPlacement::centreOnScreen(this, parentWidget());
}
