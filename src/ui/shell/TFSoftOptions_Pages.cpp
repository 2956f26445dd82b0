// The language pages, the connection options and the check by hand of the software options.
#include "ui/shell/TFSoftOptions.h"

#include "core/files/FileReader.h"
#include "core/shell/Globals.h"
#include "core/shell/LanguageList.h"
#include "core/shell/VersionCheck.h"
#include "core/shell/Workspace.h"
#include "ui/common/ClickableLabel.h"
#include "ui/common/ElidedText.h"
#include "ui/common/LinkOpener.h"
#include "ui/common/Prompts.h"

#include <QCheckBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace {
// The result line while the server is being asked.
constexpr int RunningCheckText = 322;

// A language file's name without its extension ".lng".
QString withoutExtension(const QString &fileName)
{
    return fileName.left(fileName.size() - 4);
}
}

int TFSoftOptions::pageCount() const
{
    return int((SL_Languages.size() + SlotCount - 1) / SlotCount);
}

QStringList TFSoftOptions::languageFolders() const
{
    // The user's own folder first: a file there stands for a shipped one of the same name.
    return {m_globals.languageFolder, m_globals.shippedLanguageFolder};
}

QString TFSoftOptions::slotLanguage(int slot) const
{
    const int index = SlotCount * (Show_Page - 1) + slot - 1;
    return index >= 0 && index < SL_Languages.size() ? withoutExtension(SL_Languages.at(index)) : QString();
}

void TFSoftOptions::Create_Lang_List()
{
    SL_Languages = LanguageList::languageFiles(languageFolders());
    Show_Page = 1;
    Update_Lang_Page(1);
}

void TFSoftOptions::Update_Lang_Page(int Num_Page)
{
    const int pages = pageCount();
    setSelectedText();
    setPageText(Num_Page, pages);
    Btn_Prev->setVisible(Num_Page != 1);
    Btn_Next->setVisible(Num_Page != pages);

    const int n = qMin(SlotCount, int(SL_Languages.size()) - SlotCount * (Num_Page - 1));
    for (int k = 1; k <= SlotCount; ++k) {
        const bool shown = k <= n;
        I_L[k - 1]->setVisible(shown);
        L_L[k - 1]->setVisible(shown);
        if (!shown)
            continue;
        const QString name = withoutExtension(SL_Languages.at(SlotCount * (Num_Page - 1) + k - 1));
        ElidedText::setText(L_L[k - 1], name, SlotLabelWidth);
        // A picture that exists but cannot be read is passed over like a missing one. Only a bitmap is
        // taken: a format found by content, such as SVG, can name further files for Qt to open.
        QPixmap flag;
        for (const QString &path : LanguageList::flagPictures(languageFolders(), name)) {
            const Result<QByteArray> bytes = FileReader::readAll(path);
            if (bytes.ok() && flag.loadFromData(bytes.value(), "BMP"))
                break;
        }
        if (flag.isNull()) {
            I_L[k - 1]->clear();
            I_L[k - 1]->hide();
        } else {
            I_L[k - 1]->setPixmap(flag.scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        }
    }
}

void TFSoftOptions::Btn_NextClick()
{
    if (sender() == Btn_Next) {
        if (Show_Page < pageCount())
            ++Show_Page;
    } else if (Show_Page > 1) {
        --Show_Page;
    }
    Update_Lang_Page(Show_Page);
}

void TFSoftOptions::LangClick(int slot)
{
    const QString name = slotLanguage(slot);
    if (name.isEmpty())
        return;
    // Asked even for the language already in use: choosing it again reloads its file.
    const QString question = m_globals.str(316) + Language_In_Use + m_globals.str(317) + name + m_globals.str(318);
    if (m_prompts.confirmYesNo(this, question) != Prompts::Answer::Yes)
        return;

    Language_In_Use = name;
    // The table takes the new language now; the setting only on OK.
    QString chosen = name;
    m_globals.strings.Load_Language(Workspace::languageFolderFor(m_globals, chosen), chosen);
    if (changeLanguage)
        changeLanguage();
    else
        Set_Lang();
    setSelectedText();
    setPageText(Show_Page, pageCount());
}

void TFSoftOptions::Update_CheckBox()
{
    CB_Update->setEnabled(CB_En_Con->isChecked());
    // A check by hand only while both connection options are on; switching one off leaves a check
    // still running, and its answer is not shown under a box that forbids asking.
    const bool allowed = CB_Update->isEnabled() && CB_Update->isChecked();
    if (!allowed)
        abandonCheck();
    Btn_Check_Update->setEnabled(allowed && !checkPending());
}

void TFSoftOptions::CB_En_ConClick()
{
    Update_CheckBox();
}

void TFSoftOptions::Btn_Check_UpdateClick()
{
    // A second click while the server has not answered yet starts nothing.
    if (checkPending() || !versionCheck || !Btn_Check_Update->isEnabled())
        return;
    m_check = new QObject(this);
    // The old result goes; the line says that the server is being asked until it answers.
    showCheck(CheckShown::Running);
    Update_CheckBox();
    versionCheck->Check_Version(m_globals.softwareCode, QString::fromLatin1(Globals::ProgramVersion), m_check,
                                [this](bool newer) {
                                    endCheck();
                                    showCheck(newer ? CheckShown::Newer : CheckShown::NoUpdate);
                                });
}

void TFSoftOptions::endCheck()
{
    delete m_check;
    Update_CheckBox();
}

void TFSoftOptions::abandonCheck()
{
    if (!checkPending())
        return;
    endCheck();
    showCheck(CheckShown::Nothing);
}

void TFSoftOptions::showCheck(CheckShown shown)
{
    m_checkShown = shown;
    if (shown == CheckShown::Running)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
    switch (shown) {
    case CheckShown::Nothing:
        LL_Check_Update->clear();
        LL_Check_Update->hide();
        return;
    case CheckShown::Newer:
        LL_Check_Update->setTextFormat(Qt::RichText);
        LL_Check_Update->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                                     .arg(versionCheck->downloadPage().toString(QUrl::FullyEncoded).toHtmlEscaped(),
                                          m_globals.str(314).toHtmlEscaped()));
        break;
    case CheckShown::Running:
    case CheckShown::NoUpdate:
        LL_Check_Update->setTextFormat(Qt::PlainText);
        LL_Check_Update->setText(m_globals.str(shown == CheckShown::Running ? RunningCheckText : 315));
        break;
    }
    LL_Check_Update->show();
}

void TFSoftOptions::LL_Check_UpdateLinkClick(const QString &link)
{
    LinkOpener::open(QUrl(link));
}
