#pragma once
#include "core/shell/Workspace.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

struct Globals;
class Prompts;
class QDialog;
class QFrame;
class QLabel;
class QPushButton;
class QToolButton;
class TFNew_Project;
class TFOpenConf;
class TFAbout;
class TFBoot;
class TFProfinetFileName;
class TFParGen;
class TFDALI_Access;
class TFSoftOptions;
class QTimer;
class QtTranslations;
class VersionCheck;

// The main window: product code and description, the open configuration, one button per step.
class TFTessoraFirmWare : public QWidget {
    Q_OBJECT
public:
    // Runs the startup sequence: workspace, settings, language, the remembered configuration.
    TFTessoraFirmWare(Globals &globals, Prompts &prompts, const QString &programFolder, QWidget *parent = nullptr);
    TFTessoraFirmWare(Globals &globals, Prompts &prompts, const Workspace::Layout &layout, QWidget *parent = nullptr);
    ~TFTessoraFirmWare() override;

    // The other windows, created after this one in the program's fixed order.
    struct Windows {
        TFNew_Project *newProject = nullptr;
        TFOpenConf *openConf = nullptr;
        TFAbout *about = nullptr;
        TFBoot *boot = nullptr;
        TFProfinetFileName *profinetFileName = nullptr;
        TFParGen *parGen = nullptr;
        TFDALI_Access *daliAccess = nullptr;
        TFSoftOptions *softOptions = nullptr;
    };
    void setWindows(const Windows &windows);

    void Set_Lang();
    // Re-applies the texts of every window after the language was changed.
    void Change_Language();
    // The file of Qt's own texts in use (message box buttons, file dialogs); empty while they are English.
    QString qtTranslationFile() const;
    void Save_Setting();

    // How modal dialogs are run; tests drive the dialog instead of blocking in exec().
    std::function<int(QDialog *)> execDialog;

    // The online version check: on exactly when both connection options are on. Switching it on
    // while it runs keeps its count; its first wait is one minute, the later ones two hours.
    void setUpdateTimer(bool on);
    void Timer_UpdateTimer();
    void setUpdateIntervals(int firstMs, int nextMs); // tests shorten the waits
    VersionCheck &versionCheck() { return *m_versionCheck; }

public slots:
    void Btn_Click();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate(const Workspace::Layout &layout);
    void layoutControls();
    void setConfigurationLabels();
    void Create_New_Project();
    void Open_Project();
    void stepPrmGen();
    void stepDaliAccess();
    void stepProfinetXml();
    void stepCreateBin();
    void changeLanguageOfSteps();
    void applyQtTranslations();
    void L_TarvikClick();
    void FormClose();
    void Software_Options();
    void createUpdateCheck();
    void showUpdateLink(bool newer);
    void setUpdateLinkText();

    Globals &m_globals;
    Prompts &m_prompts;
    Windows m_windows;
    std::unique_ptr<QtTranslations> m_qtTranslations;
    bool m_placed = false;

    QLabel *L_SW_Code;
    QLabel *L_SW_Desc;
    QLabel *L_Begin;
    QFrame *Shape2;
    QLabel *L_Name_Conf;
    QLabel *L_Name_Conf_L2;
    QToolButton *Btn_Info;
    QToolButton *Btn_Opz;
    QToolButton *Btn_Close;
    QLabel *L_Step[5];
    QPushButton *Btn_New;
    QPushButton *Btn_Open;
    QPushButton *Btn_Prm_Gen;
    QPushButton *Btn_DALI_Access;
    QPushButton *Btn_PROFINET_XML;
    QPushButton *Btn_CreateBin;
    QFrame *Shape1;
    QLabel *L_Tarvik;
    QLabel *LL_Update;
    QTimer *Timer_Update = nullptr;
    VersionCheck *m_versionCheck = nullptr;
    bool m_updateTimerOn = false;
    // The timer's check while its answer is awaited: destroying it drops the answer.
    QPointer<QObject> m_updateCheck;
    bool m_updateChecked = false;
    int m_nextUpdateInterval = 7200000;
};
