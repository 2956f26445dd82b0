#pragma once
#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <functional>

struct Globals;
class ClickableLabel;
class Prompts;
class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QWidget;
class TitlePanel;
class VersionCheck;

// The software options: the interface language (applied at once to every window), the online version
// check and the two table options (taken over on OK).
class TFSoftOptions : public QDialog {
    Q_OBJECT
public:
    static constexpr int SlotCount = 6;
    static constexpr int SlotLabelWidth = 172;

    TFSoftOptions(Globals &globals, Prompts &prompts, QWidget *parent = nullptr);

    void Set_Lang();

    // Set by the main window: its Change_Language, the switch of its version-check timer, and its HTTP
    // client for the check by hand.
    std::function<void()> changeLanguage;
    std::function<void(bool on)> enableUpdateTimer;
    VersionCheck *versionCheck = nullptr;

    // The dialog's own state, read by tests.
    const QStringList &languages() const { return SL_Languages; }
    int showPage() const { return Show_Page; }
    const QString &languageInUse() const { return Language_In_Use; }
    bool checkPending() const { return !m_check.isNull(); }

    void Create_Lang_List();
    void Update_Lang_Page(int Num_Page);
    void Update_CheckBox();
    void LangClick(int slot); // slot 1..6
    void Btn_Check_UpdateClick();
    void Btn_OKClick();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void FormCreate();
    QWidget *buildLanguagePage();
    QWidget *buildConnectionPage();
    QWidget *buildSettingsPage();
    void FormShow();
    void Btn_NextClick();
    void CB_En_ConClick();
    void LL_Check_UpdateLinkClick(const QString &link);
    // What the result line of the check by hand shows; kept so that a language change re-texts it.
    enum class CheckShown { Nothing, Running, Newer, NoUpdate };
    void showCheck(CheckShown shown);
    void endCheck();
    void abandonCheck();
    void setPageText(int page, int pages);
    void setSelectedText();
    int pageCount() const;
    QString slotLanguage(int slot) const;
    QStringList languageFolders() const;

    Globals &m_globals;
    Prompts &m_prompts;

    QStringList SL_Languages;
    int Show_Page = 1;
    QString Language_In_Use;
    // The check by hand while its answer is awaited: destroying it drops the answer.
    QPointer<QObject> m_check;
    CheckShown m_checkShown = CheckShown::Nothing;

    TitlePanel *m_title = nullptr;
    QTabWidget *PC_Options = nullptr;
    QWidget *TS_Language = nullptr;
    QWidget *TS_Con_Options = nullptr;
    QWidget *TS_Soft_Settings = nullptr;
    QLabel *L_Sel_Lang = nullptr;
    ClickableLabel *I_L[SlotCount] = {};
    ClickableLabel *L_L[SlotCount] = {};
    QLabel *L_Page_Lang = nullptr;
    QPushButton *Btn_Prev = nullptr;
    QPushButton *Btn_Next = nullptr;
    QCheckBox *CB_En_Con = nullptr;
    QCheckBox *CB_Update = nullptr;
    QPushButton *Btn_Check_Update = nullptr;
    QLabel *LL_Check_Update = nullptr;
    QCheckBox *CB_Soft_Set_Jump_Table = nullptr;
    QCheckBox *CB_DoubleClick_Auto_Size = nullptr;
    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;
};
