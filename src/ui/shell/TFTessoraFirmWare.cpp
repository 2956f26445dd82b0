#include "ui/shell/TFTessoraFirmWare.h"

#include "ProductSettings.h"
#include "core/text/LanguageCode.h"
#include "core/text/QtTranslations.h"
#include "core/shell/Globals.h"
#include "core/shell/ProductLinks.h"
#include "core/shell/SettingsFile.h"
#include "core/shell/Workspace.h"
#include "ui/comm/TFParGen.h"
#include "ui/common/ClickableLabel.h"
#include "ui/common/LinkOpener.h"
#include "ui/common/PlainText.h"
#include "ui/common/Prompts.h"
#include "ui/common/UiStyle.h"
#include "ui/common/WindowPlacement.h"
#include "ui/common/ScreenFit.h"
#include "ui/dali/TFDALI_Access.h"
#include "ui/shell/TFAbout.h"
#include "ui/shell/TFNew_Project.h"
#include "ui/shell/TFOpenConf.h"
#include "ui/shell/TFSoftOptions.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>

namespace {
constexpr const char *MainTitle = "Tarvik - Configurator GS30517 - DALI / PROFINET ";
constexpr const char *SoftwareCode = "GS30517";
constexpr const char *SoftwareDescription = "DALI / PROFINET - Converter";
}

TFTessoraFirmWare::TFTessoraFirmWare(Globals &globals, Prompts &prompts, const QString &programFolder, QWidget *parent)
    : TFTessoraFirmWare(globals, prompts, Workspace::portableLayout(programFolder), parent)
{
}

TFTessoraFirmWare::TFTessoraFirmWare(Globals &globals, Prompts &prompts, const Workspace::Layout &layout,
                                     QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , execDialog([](QDialog *d) { return d->exec(); })
    , m_globals(globals)
    , m_prompts(prompts)
{
    FormCreate(layout);
    ScreenFit::install(this);
}

TFTessoraFirmWare::~TFTessoraFirmWare() = default;

void TFTessoraFirmWare::FormCreate(const Workspace::Layout &layout)
{
    m_globals.strings = StringTable();
    layoutControls();

    Workspace::initFolders(m_globals, layout);
    m_globals.activeConfigName.clear();
    SettingsFile::read(m_globals);
    createUpdateCheck();
    setUpdateTimer(m_globals.enableInternet && m_globals.checkUpdateAtStart);

    m_globals.mainTitle = QString::fromLatin1(MainTitle);
    m_globals.softwareCode = QString::fromLatin1(SoftwareCode);
    m_globals.softwareDescription = QString::fromLatin1(SoftwareDescription);
    setWindowTitle(m_globals.mainTitle);
    L_SW_Code->setText(m_globals.softwareCode);
    L_SW_Code->adjustSize();
    L_SW_Desc->setText(m_globals.softwareDescription);
    L_SW_Desc->adjustSize();

    m_globals.strings.Load_Language(Workspace::languageFolderFor(m_globals, m_globals.languageName),
                                    m_globals.languageName);
    applyQtTranslations();
    Workspace::reopen(m_globals);
    Set_Lang();
    Workspace::Set_Files(m_globals);

    // Step 1 is where a user starts; the picture buttons come first in the tab chain only by place.
    Btn_New->setFocus(Qt::OtherFocusReason);
}

void TFTessoraFirmWare::layoutControls()
{
    setObjectName(QStringLiteral("FTessoraFirmWare"));
    UiStyle::applyWindowLook(this);
    // Client height: the top of the Step 5 button plus 152.
    setFixedSize(694, 288 + 152);

    auto label = [this](const char *name, int x, int y, int pointSize, bool bold) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        PlainText::keep(l);
        UiStyle::makeGrey(l, pointSize, bold);
        l->move(x, y);
        return l;
    };
    L_SW_Code = label("L_SW_Code", 16, 8, 24, false);
    L_SW_Desc = label("L_SW_Desc", 16, 42, 8, true);
    L_Begin = label("L_Begin", 16, 84, 8, true);

    Shape2 = new QFrame(this);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    Shape2->setGeometry(80, 70, 348, 36);
    Shape2->setStyleSheet(QStringLiteral("#Shape2 { border: 1px solid #C0C0C0; background: transparent; }"));
    L_Name_Conf = label("L_Name_Conf", 87, 75, 8, false);
    L_Name_Conf_L2 = label("L_Name_Conf_L2", 87, 88, 8, false);

    auto picture = [this](const char *name, int x, UiStyle::Glyph glyph) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(x, 8, 50, 50);
        b->setIcon(UiStyle::icon(glyph, 36));
        b->setIconSize(QSize(36, 36));
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, &TFTessoraFirmWare::Btn_Click);
        return b;
    };
    Btn_Info = picture("Btn_Info", 516, UiStyle::Glyph::Info);
    Btn_Opz = picture("Btn_Opz", 574, UiStyle::Glyph::Options);
    Btn_Close = picture("Btn_Close", 632, UiStyle::Glyph::Close);

    const int stepTops[5] = {128, 172, 216, 260, 304};
    for (int i = 0; i < 5; ++i)
        L_Step[i] = label(QStringLiteral("L_Step_%1").arg(i + 1).toLatin1().constData(), 16, stepTops[i], 8, true);

    auto step = [this](const char *name, int x, int y, UiStyle::Glyph glyph) {
        auto *b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(x, y, 170, 36);
        b->setIcon(UiStyle::icon(glyph, 24));
        b->setIconSize(QSize(24, 24));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, &TFTessoraFirmWare::Btn_Click);
        return b;
    };
    Btn_New = step("Btn_New", 80, 112, UiStyle::Glyph::New);
    Btn_Open = step("Btn_Open", 258, 112, UiStyle::Glyph::Open);
    Btn_Prm_Gen = step("Btn_Prm_Gen", 80, 156, UiStyle::Glyph::Settings);
    Btn_DALI_Access = step("Btn_DALI_Access", 80, 200, UiStyle::Glyph::Dali);
    Btn_PROFINET_XML = step("Btn_PROFINET_XML", 80, 244, UiStyle::Glyph::Xml);
    Btn_CreateBin = step("Btn_CreateBin", 80, 288, UiStyle::Glyph::Update);

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(10, 288 + 51, 674, 1);
    Shape1->setStyleSheet(QStringLiteral("#Shape1 { background: #C0C0C0; }"));

    auto *tarvik = new ClickableLabel(this);
    tarvik->setObjectName(QStringLiteral("L_Tarvik"));
    UiStyle::makeGrey(tarvik, 8, true);
    tarvik->setText(QString::fromUtf8(ProductSettings::MakerWebText));
    tarvik->setCursor(Qt::PointingHandCursor);
    tarvik->move(565, stepTops[4]);
    tarvik->adjustSize();
    connect(tarvik, &ClickableLabel::clicked, this, &TFTessoraFirmWare::L_TarvikClick);
    L_Tarvik = tarvik;

    LL_Update = new QLabel(this);
    LL_Update->setObjectName(QStringLiteral("LL_Update"));
    LL_Update->move(208, 19);
    LL_Update->setTextFormat(Qt::RichText);
    LL_Update->setOpenExternalLinks(false);
    connect(LL_Update, &QLabel::linkActivated, this, [](const QString &link) { LinkOpener::open(QUrl(link)); });
    LL_Update->hide();
}

void TFTessoraFirmWare::setWindows(const Windows &windows)
{
    m_windows = windows;
    if (m_windows.softOptions) {
        m_windows.softOptions->changeLanguage = [this] { Change_Language(); };
        m_windows.softOptions->enableUpdateTimer = [this](bool on) { setUpdateTimer(on); };
        m_windows.softOptions->versionCheck = m_versionCheck;
    }
}

void TFTessoraFirmWare::Set_Lang()
{
    L_Begin->setText(m_globals.str(0));
    for (int i = 0; i < 5; ++i)
        L_Step[i]->setText(m_globals.str(1 + i));
    PlainText::setHint(Btn_Info, m_globals.str(12));
    PlainText::setHint(Btn_Opz, m_globals.str(13));
    PlainText::setHint(Btn_Close, m_globals.str(14));
    Btn_New->setText(m_globals.str(15));
    Btn_Open->setText(m_globals.str(16));
    Btn_CreateBin->setText(m_globals.str(17));
    Btn_Prm_Gen->setText(m_globals.str(20));
    Btn_DALI_Access->setText(m_globals.str(21));
    setConfigurationLabels();
    PlainText::setHint(Btn_New, m_globals.str(22));
    PlainText::setHint(Btn_Open, m_globals.str(23));
    PlainText::setHint(Btn_Prm_Gen, m_globals.str(24));
    PlainText::setHint(Btn_DALI_Access, m_globals.str(25));
    PlainText::setHint(Btn_CreateBin, m_globals.str(26));
    Btn_PROFINET_XML->setText(m_globals.str(27));
    PlainText::setHint(Btn_PROFINET_XML, m_globals.str(28));
    setUpdateLinkText();
    for (QLabel *l : {L_Begin, L_Step[0], L_Step[1], L_Step[2], L_Step[3], L_Step[4]})
        l->adjustSize();
}

void TFTessoraFirmWare::setConfigurationLabels()
{
    if (m_globals.configurationOpen()) {
        L_Name_Conf->setText(m_globals.str(11));
        L_Name_Conf_L2->setText(m_globals.activeConfigName);
    } else {
        L_Name_Conf->setText(m_globals.str(9));
        L_Name_Conf_L2->setText(m_globals.str(10));
    }
    // The frame holds the labels; longer texts are cut at its edge rather than drawn over it.
    for (QLabel *l : {L_Name_Conf, L_Name_Conf_L2}) {
        l->adjustSize();
        l->resize(qMin(l->width(), 348 - 14), l->height());
    }
}

void TFTessoraFirmWare::Btn_Click()
{
    QObject *button = sender();
    if (button == Btn_New) {
        Create_New_Project();
    } else if (button == Btn_Open) {
        Open_Project();
    } else if (button == Btn_Close) {
        close();
    } else if (button == Btn_Info) {
        if (m_windows.about)
            execDialog(m_windows.about);
    } else if (button == Btn_Opz) {
        Software_Options();
    } else {
        if (!m_globals.configurationOpen()) {
            m_prompts.error(this, m_globals.str(18));
            return;
        }
        if (button == Btn_Prm_Gen)
            stepPrmGen();
        else if (button == Btn_DALI_Access)
            stepDaliAccess();
        else if (button == Btn_PROFINET_XML)
            stepProfinetXml();
        else if (button == Btn_CreateBin)
            stepCreateBin();
    }
}

void TFTessoraFirmWare::Create_New_Project()
{
    if (m_windows.newProject && execDialog(m_windows.newProject) == QDialog::Accepted)
        setConfigurationLabels();
}

void TFTessoraFirmWare::Open_Project()
{
    if (!m_windows.openConf || execDialog(m_windows.openConf) != QDialog::Accepted)
        return;
    Workspace::openConfiguration(m_globals, m_windows.openConf->Name_Conf);
    setConfigurationLabels();
}

void TFTessoraFirmWare::stepPrmGen()
{
    if (m_windows.parGen)
        execDialog(m_windows.parGen);
}

void TFTessoraFirmWare::stepDaliAccess()
{
    if (m_windows.daliAccess)
        execDialog(m_windows.daliAccess);
}

void TFTessoraFirmWare::applyQtTranslations()
{
    if (!m_qtTranslations)
        m_qtTranslations = std::make_unique<QtTranslations>();
    m_qtTranslations->apply(LanguageCode::locale(m_globals.strings), {m_globals.qtTranslationsFolder});
}

QString TFTessoraFirmWare::qtTranslationFile() const
{
    return m_qtTranslations ? m_qtTranslations->installedFile() : QString();
}

void TFTessoraFirmWare::Change_Language()
{
    // Qt's own texts first: the windows below may show some of them (the edit menus of text fields).
    applyQtTranslations();
    Set_Lang();
    if (m_windows.newProject)
        m_windows.newProject->Set_Lang();
    if (m_windows.openConf)
        m_windows.openConf->Set_Lang();
    if (m_windows.softOptions)
        m_windows.softOptions->Set_Lang();
    changeLanguageOfSteps();
}

void TFTessoraFirmWare::L_TarvikClick()
{
    LinkOpener::open(ProductLinks::homePage(m_globals.softwareCode));
}

void TFTessoraFirmWare::Save_Setting()
{
    // A settings file that cannot be written must not keep the program from closing.
    SettingsFile::write(m_globals);
}

void TFTessoraFirmWare::FormClose()
{
    Save_Setting();
}

void TFTessoraFirmWare::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Centred once, when it first opens; the frame is known by then.
    if (!event->spontaneous() && !m_placed) {
        m_placed = true;
        WindowPlacement::centreOnScreen(this, this);
    }
}

void TFTessoraFirmWare::closeEvent(QCloseEvent *event)
{
    FormClose();
    event->accept();
}
