// The communication settings window: its controls, texts and layout.
#include "ui/comm/TFParGen.h"
#include "ui/comm/TFParGenLayout.h"

#include "core/shell/Globals.h"
#include "ui/common/ElidedText.h"
#include "ui/common/LowerCaseValidator.h"
#include "ui/common/PlainText.h"
#include "ui/common/ScreenFit.h"
#include "ui/common/TitlePanel.h"
#include "ui/common/UiStyle.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

using namespace TFParGenLayout;

namespace {

QLabel *makeLabel(QWidget *parent, const char *name, int x, int y)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->move(x, y);
    return label;
}

QLineEdit *makeEdit(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(geometry);
    return edit;
}

QToolButton *makeGlyph(QWidget *parent, const char *name, Qt::ArrowType arrow)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setArrowType(arrow);
    button->setFocusPolicy(Qt::TabFocus);
    button->setGeometry(GlyphLeft, GlyphTop, 14, 14);
    return button;
}

QCheckBox *makeCheck(QWidget *parent, const char *name, int x, int y)
{
    auto *check = new QCheckBox(parent);
    check->setObjectName(QLatin1String(name));
    check->setGeometry(x, y, GroupWidth - x - 4, CheckHeight);
    return check;
}

// The caption stands on the frame's top line, so that a collapsed group of 26 pixels still shows its
// caption inside a frame and the glyph button inside the top right corner.
void styleGroup(QGroupBox *group)
{
    group->setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid #b4b4b4; border-radius: 2px; margin-top: 7px; }"
        "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 8px; padding: 0 1px; }"));
}

}

TFParGen::TFParGen(Globals &globals, Prompts &prompts, QWidget *parent)
    : QDialog(parent)
    , m_globals(globals)
    , m_prompts(prompts)
{
    setObjectName(QStringLiteral("TFParGen"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setModal(true);
    UiStyle::applyWindowLook(this);

    m_title = new TitlePanel(m_globals.softwareCode, this);
    m_title->setGeometry(0, 0, ClientWidth, TitlePanel::Height);

    buildProfinetGroup();
    buildDaliGroup();

    Btn_OK = new QPushButton(this);
    Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
    Btn_OK->setIcon(UiStyle::icon(UiStyle::Glyph::Ok, 16));
    Btn_OK->setDefault(true);
    Btn_Cancel = new QPushButton(this);
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    Btn_Cancel->setIcon(UiStyle::icon(UiStyle::Glyph::Cancel, 16));
    // Cancel keeps Qt's auto-default: while it has the focus Enter presses Cancel; elsewhere Enter is OK.
    Btn_OK->resize(94, 28);
    Btn_Cancel->resize(94, 28);

    connect(Btn_OK, &QPushButton::clicked, this, &TFParGen::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &TFParGen::Btn_CancelClick);
    connect(Btn_PROFINET_Collapse, &QToolButton::clicked, this, [this] { setProfinetExpanded(false); });
    connect(Btn_PROFINET_Expande, &QToolButton::clicked, this, [this] { setProfinetExpanded(true); });
    connect(Btn_DALI_Collapse, &QToolButton::clicked, this, [this] { setDaliExpanded(false); });
    connect(Btn_DALI_Expande, &QToolButton::clicked, this, [this] { setDaliExpanded(true); });
    connect(CB_DALI_En_DALI2, &QCheckBox::clicked, this, &TFParGen::Load_DALI_Config);
    connectChangeTracking();
    setTabOrder();

    // Both groups start expanded, each showing its collapse button.
    Btn_PROFINET_Expande->hide();
    Btn_DALI_Expande->hide();
    Move_GroupBoxs();
    Set_Lang();
    ScreenFit::install(this, {Btn_OK, Btn_Cancel});
}

void TFParGen::buildProfinetGroup()
{
    GB_PROFINET = new QGroupBox(this);
    GB_PROFINET->setObjectName(QStringLiteral("GB_PROFINET"));
    styleGroup(GB_PROFINET);
    GB_PROFINET->setGeometry(GroupLeft, ProfinetTop, GroupWidth, CollapsedHeight);

    L_PROFINET_IP_Add = makeLabel(GB_PROFINET, "L_PROFINET_IP_Add", 16, 24);
    L_PROFINET_Subnet_Mask = makeLabel(GB_PROFINET, "L_PROFINET_Subnet_Mask", 16, 74);
    CB_PROFINET_EN_GAT = makeCheck(GB_PROFINET, "CB_PROFINET_EN_GAT", 16, 126);

    static const char *const octetNames[12] = {
        "E_PROFINET_IP1", "E_PROFINET_IP2", "E_PROFINET_IP3", "E_PROFINET_IP4",
        "E_PROFINET_SM1", "E_PROFINET_SM2", "E_PROFINET_SM3", "E_PROFINET_SM4",
        "E_PROFINET_GAT1", "E_PROFINET_GAT2", "E_PROFINET_GAT3", "E_PROFINET_GAT4",
    };
    const int rowTops[3] = {40, 90, 148};
    for (int i = 0; i < 12; ++i) {
        const int row = i / 4;
        const int col = i % 4;
        const int left = 16 + col * 66;
        m_octets[size_t(i)] = makeEdit(GB_PROFINET, octetNames[i], QRect(left, rowTops[row], 56, FieldHeight));
        m_octets[size_t(i)]->installEventFilter(this);
        if (col < 3) {
            QLabel *dot = makeLabel(GB_PROFINET, "L_PROFINET_Dot", left + 59, rowTops[row] + 3);
            dot->setText(QStringLiteral("."));
        }
    }

    L_PROFINET_Port = makeLabel(GB_PROFINET, "L_PROFINET_Port", 16, 189);
    E_PROFINET_Port = makeEdit(GB_PROFINET, "E_PROFINET_Port", QRect(148, 186, 128, FieldHeight));
    E_PROFINET_Port->setEnabled(false);
    L_PROFINET_Name_Station = makeLabel(GB_PROFINET, "L_PROFINET_Name_Station", 16, 222);
    E_Profinet_Name_Station = makeEdit(GB_PROFINET, "E_Profinet_Name_Station", QRect(16, 240, 260, FieldHeight));
    E_Profinet_Name_Station->setMaxLength(15);
    E_Profinet_Name_Station->setValidator(new LowerCaseValidator(E_Profinet_Name_Station));
    L_PROFINET_Byte_IN = makeLabel(GB_PROFINET, "L_PROFINET_Byte_IN", 16, 283);
    E_NB_IN_PROFINET = makeEdit(GB_PROFINET, "E_NB_IN_PROFINET", QRect(148, 280, 128, FieldHeight));
    E_NB_IN_PROFINET->setEnabled(false);
    L_PROFINET_Byte_OUT = makeLabel(GB_PROFINET, "L_PROFINET_Byte_OUT", 16, 313);
    E_NB_OUT_PROFINET = makeEdit(GB_PROFINET, "E_NB_OUT_PROFINET", QRect(148, 310, 128, FieldHeight));
    E_NB_OUT_PROFINET->setEnabled(false);

    Btn_PROFINET_Collapse = makeGlyph(GB_PROFINET, "Btn_PROFINET_Collapse", Qt::UpArrow);
    Btn_PROFINET_Expande = makeGlyph(GB_PROFINET, "Btn_PROFINET_Expande", Qt::DownArrow);

    // What the window holds before its first showing; the show step replaces it.
    const char *const firstValues[12] = {"192", "168", "0", "5", "255", "255", "255", "0", "192", "168", "0", "1"};
    for (int i = 0; i < 12; ++i)
        m_octets[size_t(i)]->setText(QLatin1String(firstValues[i]));
    E_PROFINET_Port->setText(QLatin1String(ParGen::FixedPort));
    E_Profinet_Name_Station->setText(QLatin1String(ParGen::DefaultNameOfStation));
    E_NB_IN_PROFINET->setText(QStringLiteral("0"));
    E_NB_OUT_PROFINET->setText(QStringLiteral("0"));
}

void TFParGen::buildDaliGroup()
{
    GB_DALI = new QGroupBox(this);
    GB_DALI->setObjectName(QStringLiteral("GB_DALI"));
    styleGroup(GB_DALI);
    GB_DALI->setGeometry(GroupLeft, ProfinetTop, GroupWidth, CollapsedHeight);

    L_DALI_Console_Port = makeLabel(GB_DALI, "L_DALI_Console_Port", 16, 27);
    E_DALI_Console_Port = makeEdit(GB_DALI, "E_DALI_Console_Port", QRect(148, 24, 128, FieldHeight));
    E_DALI_Console_Port->setText(QStringLiteral("0"));
    CB_DALI_Disable_Scan = makeCheck(GB_DALI, "CB_DALI_Disable_Scan", 16, 58);
    CB_DALI_En_DALI2 = makeCheck(GB_DALI, "CB_DALI_En_DALI2", 16, 92);

    Btn_DALI_Collapse = makeGlyph(GB_DALI, "Btn_DALI_Collapse", Qt::UpArrow);
    Btn_DALI_Expande = makeGlyph(GB_DALI, "Btn_DALI_Expande", Qt::DownArrow);
}

void TFParGen::setTabOrder()
{
    QList<QWidget *> chain{Btn_OK, Btn_Cancel, E_DALI_Console_Port, Btn_DALI_Collapse, Btn_DALI_Expande,
                           CB_DALI_Disable_Scan, CB_DALI_En_DALI2};
    for (QLineEdit *octet : m_octets)
        chain << octet;
    chain << CB_PROFINET_EN_GAT << E_Profinet_Name_Station << Btn_PROFINET_Collapse << Btn_PROFINET_Expande;
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
    // The disabled fields take no focus; keep them out of the chain for when they are not disabled.
    for (QLineEdit *fixed : {E_PROFINET_Port, E_NB_IN_PROFINET, E_NB_OUT_PROFINET})
        fixed->setFocusPolicy(Qt::NoFocus);
}

void TFParGen::connectChangeTracking()
{
    const auto changed = [this] { m_isChange = true; };
    for (QLineEdit *edit : findChildren<QLineEdit *>())
        connect(edit, &QLineEdit::textChanged, this, changed);
    for (QCheckBox *check : {CB_PROFINET_EN_GAT, CB_DALI_Disable_Scan, CB_DALI_En_DALI2})
        connect(check, &QCheckBox::clicked, this, changed);
}

void TFParGen::Set_Lang()
{
    const StringTable &s = m_globals.strings;
    setWindowTitle(s.at(400));
    ElidedText::setText(m_title->descriptionLabel(), s.at(401), ClientWidth - 2 * m_title->descriptionLabel()->x());
    ElidedText::setText(Btn_OK, s.at(402), Btn_OK->width());
    ElidedText::setText(Btn_Cancel, s.at(403), Btn_Cancel->width());
    PlainText::setHint(Btn_OK, s.at(425));
    PlainText::setHint(Btn_Cancel, s.at(426));
    for (QToolButton *b : {Btn_PROFINET_Collapse, Btn_DALI_Collapse})
        PlainText::setHint(b, s.at(409));
    for (QToolButton *b : {Btn_PROFINET_Expande, Btn_DALI_Expande})
        PlainText::setHint(b, s.at(410));

    for (int i = 0; i < 12; ++i)
        PlainText::setHint(m_octets[size_t(i)], s.at(427 + i + (i >= 8 ? 1 : 0)));
    PlainText::setHint(CB_PROFINET_EN_GAT, s.at(435));
    PlainText::setHint(E_PROFINET_Port, s.at(440));
    PlainText::setHint(E_Profinet_Name_Station, s.at(537));
    PlainText::setHint(E_NB_IN_PROFINET, s.at(538));
    PlainText::setHint(E_NB_OUT_PROFINET, s.at(539));
    PlainText::setHint(E_DALI_Console_Port, s.at(465));
    PlainText::setHint(CB_DALI_Disable_Scan, s.at(1291));
    PlainText::setHint(CB_DALI_En_DALI2, s.at(1293));

    // The window has a fixed width: a long text is cut with "…" and shown whole as the hint. Labels
    // beside a field end where the field begins; the others, and the check boxes, end before the frame.
    const int titleWidth = GlyphLeft - 16;
    ElidedText::setTitle(GB_PROFINET, s.at(529), titleWidth);
    ElidedText::setTitle(GB_DALI, s.at(463), titleWidth);
    const int besideField = E_PROFINET_Port->x() - 4;
    const int fullWidth = GroupWidth - 8;
    ElidedText::setText(L_PROFINET_IP_Add, s.at(530), fullWidth - L_PROFINET_IP_Add->x());
    ElidedText::setText(L_PROFINET_Subnet_Mask, s.at(531), fullWidth - L_PROFINET_Subnet_Mask->x());
    ElidedText::setText(L_PROFINET_Port, s.at(533), besideField - L_PROFINET_Port->x());
    ElidedText::setText(L_PROFINET_Name_Station, s.at(534), fullWidth - L_PROFINET_Name_Station->x());
    ElidedText::setText(L_PROFINET_Byte_IN, s.at(535), besideField - L_PROFINET_Byte_IN->x());
    ElidedText::setText(L_PROFINET_Byte_OUT, s.at(536), besideField - L_PROFINET_Byte_OUT->x());
    ElidedText::setText(L_DALI_Console_Port, s.at(464), besideField - L_DALI_Console_Port->x());
    const std::pair<QCheckBox *, int> checks[] = {{CB_PROFINET_EN_GAT, 532}, {CB_DALI_Disable_Scan, 1290},
                                                  {CB_DALI_En_DALI2, 1292}};
    for (const auto &[check, entry] : checks) {
        // A check box reacts to clicks on its box and text only, so it is as wide as they are.
        ElidedText::setText(check, s.at(entry), fullWidth - check->x());
        check->resize(std::min(check->sizeHint().width(), fullWidth - check->x()), CheckHeight);
    }
}
