#pragma once
#include "core/fields/TableRows.h"

#include <QDialog>
#include <QPersistentModelIndex>
#include <QStringList>
#include <array>
#include <optional>

struct Dali2Rules;
struct DaliDeviceSelection;
struct Globals;
class GridModel;
class GridView;
class Prompts;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QWidget;
class TitlePanel;

// Step 3: which DALI devices the gateway serves (page "Select Device"), the DALI-2 input-device rules
// ("Set Access") and the steps of the function chains ("Functions"). Created once and reused: every
// opening refills the tables from DALI_Access.xml and DALI2_Access.xml, and OK writes both.
class TFDALI_Access : public QDialog {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 1200;
    static constexpr int ClientHeight = 496;
    static constexpr int DeviceRows = 64;
    static constexpr int SetAccessRows = 256;
    static constexpr int FunctionRows = 250;
    // The start of every device row before the file is read, and for a file without these elements.
    static constexpr const char *InitialMinMaxValue = "N";
    static constexpr const char *InitialRecallLevel = "None";

    enum Page { SelectDevicePage = 0, SetAccessPage = 1, FunctionsPage = 2 };

    TFDALI_Access(Globals &globals, Prompts &prompts, QWidget *parent = nullptr);
    ~TFDALI_Access() override;

    void Set_Lang();

    // The tables, for the rule pages' tests and the benchmarks.
    GridModel *deviceModel() const { return m_deviceModel; }
    GridModel *setAccessModel() const { return m_setAccessModel; }
    GridModel *functionsModel() const { return m_functionsModel; }
    const QStringList &SelFunct() const { return m_selFunct; }

    // Cancel, Esc and the close box: after a change on any page the user is asked first.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // A list cell left with a text none of its entries begins with.
    struct Refusal {
        GridView *view;
        QPersistentModelIndex index;
        QString typed;
    };

    // The window (TFDALI_Access.cpp).
    void buildWindow();
    void buildButtonPanel();
    void Init_Form_Type();
    void FormShow();
    void PC_DALIChange();

    // Leaving a cell and leaving the window (TFDALI_Access_Leave.cpp).
    // The three tables as the window shows them, and whether they differ from what the opening showed.
    std::array<TableRows, 3> shownTables() const;
    bool hasUnsavedChanges() const;
    // A cell being edited counts as left: committed, or refused.
    void commitOpenEditors();
    // A list cell left with a text that no entry begins with: the status line says so, and the keyboard
    // goes on where the user sent it. OK names the first such cell the user has not changed since.
    void noteRefusal(GridView *view, const QModelIndex &index, const QString &typed);
    void forgetRefusal(GridModel *model, int row, int column);
    QString refusalText(const Refusal &refusal) const;
    bool showRefusal();

    // Device page (TFDALI_Access_Devices.cpp).
    void buildDevicePage(QWidget *page);
    void buildHeaderMenus();
    void Load_DALI_Config();
    void Write_Byte_Used();
    void Btn_SelectAllClick();
    void Btn_ClearAllClick();
    void deviceHeaderMenu(int column, const QPoint &globalPos);
    void fitDeviceTable();
    QStringList deviceListFor(int column) const;

    // Rule pages (TFDALI_Access_Rules.cpp).
    void buildRulePages();
    void Init_Table();
    void setRuleTexts();
    void fitRuleHeadings();
    void resetRuleTables();
    void Load_DALI2_Config();
    void Compile_Function();
    QStringList setAccessListFor(int row, int column) const;
    QStringList functionsListFor(int column) const;
    void SetConditionOnEvent(int row, const QString &event);
    GridView *activeRuleTable() const;
    void Btn_DelRowClick();
    void Btn_InsRowClick();
    void Btn_CopyRowClick();
    void Btn_PasteRowClick();

    // Confirmation and the DALI map (TFDALI_Access_Save.cpp).
    DaliDeviceSelection deviceSelection() const;
    Dali2Rules ruleTables() const;
    bool Controllo_dati();
    void Btn_OKClick();
    void Btn_DALI_MapsClick();

    Globals &m_globals;
    Prompts &m_prompts;

    QStringList m_selFunct;
    bool m_doCopy = false;
    bool m_doCopyFun = false;
    QString m_mapsFolder; // initial folder of SD_DALI_Maps, set at every opening
    std::array<TableRows, 3> m_openedTables; // as the last opening filled them
    QList<Refusal> m_refusals;

    TitlePanel *P_Title;
    QLabel *L_NBI_Title;
    QLabel *L_NBI_Value;
    QLabel *L_NBO_Title;
    QLabel *L_NBO_Value;
    QTabWidget *PC_DALI;
    QWidget *TS_Select_Device;
    QWidget *TS_Set_Access;
    QWidget *TS_Functions;
    GridView *ACG_DALI_Device;
    GridModel *m_deviceModel;
    GridView *ASG = nullptr;
    GridModel *m_setAccessModel = nullptr;
    GridView *ACG = nullptr;
    GridModel *m_functionsModel = nullptr;
    QMenu *PM_MinMax_Value;
    QMenu *PM_Recall_Level;
    QMenu *PM_Dimming_Mode;
    QWidget *P_Button;
    QLabel *L_Status; // what the last cell left refused
    QPushButton *Btn_OK;
    QPushButton *Btn_Cancel;
    QPushButton *Btn_SelectAll;
    QPushButton *Btn_ClearAll;
    QPushButton *Btn_DALI_Maps;
    QPushButton *Btn_DelRow;
    QPushButton *Btn_InsRow;
    QPushButton *Btn_CopyRow;
    QPushButton *Btn_PasteRow;
};
