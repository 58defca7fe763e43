#pragma once
// The list-form frame: the small modal dialog that the report catalogue opens
// for one family of report codes. The user picks a period, ticks optional
// filters and presses OK; the form builds the SQL of the code's dataset,
// lets the user narrow it through the choosers, writes the period into
// data_list, opens the dataset and runs the code's layout, or writes the
// dataset to a workbook when "Export Excel" is ticked.
//
// A list form is a ListFormDescription; a member class holds only what its
// codes cannot say (a hook, a preparation step). The description:
//
//   className, caption    the form's class name ("TfrmListeFurnizori_Balante")
//                         and window caption
//   project               the report project's name ("ListeFurnizori_Balante"
//                         for rpt_yrk\ListeFurnizori_Balante.rav); with
//                         projectBesideProgram it is looked for beside the
//                         program instead of in the current folder
//   controls              which optional boxes the form has (partners, groups,
//                         places); "Conversie Lei" is shown only for codes
//                         with a lei variant, "Selectie conturi" only for
//                         codes with an account chooser
//   startCaption, endCaption   the captions of the two dates
//   period                the default period at showing (the accounting lock
//                         month, the catalogue's period query once, today)
//   dataList              the six data_list dates from start, end and today
//   partnerFilter         the partner flag column of the choosers
//   connections           the report connection of a dataset where it is not
//                         "RvCon" + the dataset's name (connectionNameOf)
//   baseWhere             the where part the Base codes use (from the row)
//   codes                 the ordered table of codes; each ListCode says its
//                         dataset, select (normal and lei), where (base,
//                         fixed or none, narrowed by the account chooser),
//                         order, partner qualifier (view), builder, date
//                         rule, layout (empty: the code), export (none, the
//                         print's SQL or its own), a hook run before it and
//                         one run once the print's list is built (the
//                         period is written then)
//
// Every run asks the clerk what it needs first (accounts, partners, articles,
// the template, the workbook's name), then writes data_list and reads its
// datasets inside one short transaction of the lists' connection
// (core::ListReading), so two users listing at once each read their own
// period and neither waits on the other's dialogs; the transaction ends
// before any window shows or any layout renders. The dialog closes after OK
// whatever happened; the final step closes every dataset, restores the
// cursor and the current folder.

#include "listbase/reportcontext.h"
#include "platform/db/dataset.h"
#include "platform/report/reportrun.h"
#include "platform/ui/form.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace yrk::listbase {

class TListForm;

// The six dates written into data_list, in the order of its columns.
struct ListPeriod {
    QDate incep, sf, incepF, sfF, incepBal, sfBal;
};

// The SQL pieces of one way of building a code's list.
struct ListSql {
    QString select;
    QString order;
    QString view;    // qualifies the partner column of the chooser conditions; empty: none
    QString dataset; // empty: the code's dataset
};

// The account chooser of a group of codes: the where part it starts from,
// the statement that makes its selection table and the condition added when
// the user accepts.
struct AccountChooser {
    QString baseWhere;
    QString createSql;
    QString condition;
};

enum class WhereKind { Base, Fixed, None };
enum class ExportKind { None, Same, Own };
// Partner: CreateSql; PartnerPlace: CreateSql1; Article: CreateSqlArticol;
// ArticlePg: CreateSqlArticolPg (a list read on pgConn); PartnerArticle:
// CreateSqlPartenerArticol (partners by "chp", articles by the second box);
// Agent: CreateSqlComisionar (the agent chooser behind "chc");
// Plain: the statement as it stands, opened without a chooser or a period;
// Period: the same after the code's six dates are written into data_list.
enum class Builder { Partner, PartnerPlace, Article, ArticlePg, PartnerArticle, Agent, Plain, Period };
enum class DateRule { AsChosen, MonthOfEnd };

struct ListCode {
    QStringList codes;
    QString dataset;
    ListSql normal;
    std::optional<ListSql> lei; // the "Conversie Lei" variant
    WhereKind where = WhereKind::Base;
    QString fixedWhere; // for WhereKind::Fixed
    Builder builder = Builder::Partner;
    DateRule dates = DateRule::AsChosen;
    DateRule exportDates = DateRule::AsChosen;
    QString layout;    // empty: the code
    QString leiLayout; // empty: layout
    ExportKind exportKind = ExportKind::None;
    ListSql exportSql; // for ExportKind::Own
    WhereKind exportWhere = WhereKind::Base;
    const AccountChooser* accounts = nullptr; // not owned (static)
    bool partnerChoosers = true;              // "Selectie parteneri" and its group box shown
    QString exportFixedWhere;                 // for ExportKind::Own with WhereKind::Fixed: its own where
    std::function<void(TListForm&)> before;   // hook run before the build, once the clerk has answered everything
    std::function<void(TListForm&)> printed;  // hook run after the print's build, before its layout
    // The code's own report project (empty: the form's), looked for beside
    // the program when projectBesideProgram.
    QString project;
    bool projectBesideProgram = false;
    // Datasets (by name, with the statement the description stores for them)
    // that the code's layout reads beside its own: opened by the run when
    // they are closed.
    QStringList opens;
    // The six data_list dates of this code; empty: the form's.
    std::function<ListPeriod(const QDate& start, const QDate& end, const QDate& today)> dataList;
    // The workbook's list when "Conversie Lei" counts; unset: the plain one.
    std::optional<ListSql> exportLei;
    // The where part of the lei variant, print and workbook (empty: the
    // code's).
    QString leiWhere;
    // The lei variant's own project (empty: the code's).
    QString leiProject;
    bool leiProjectBesideProgram = false;
    // The partner flag of the workbook's chooser (empty: the form's).
    QString exportPartnerFilter;
    // The workbook's way of building its list (unset: the print's builder).
    std::optional<Builder> exportBuilder;
    // Run first on either path; false stops the block (it said why).
    std::function<bool(TListForm&)> check;
    // Fills the dataset in place of the builder; false stops the block.
    std::function<bool(TListForm&, db::Dataset*)> fill;
    // Picks the layout to run once the list is built (given the code's
    // layout); an empty result runs none.
    std::function<QString(TListForm&, const QString& layout)> chooseLayout;
    // Reads the built list before it prints; false prints nothing (it said why).
    std::function<bool(TListForm&)> built;
};

// LockDateMonth: the month of the accounting closing date at every showing;
// CataloguePeriodOnce: the catalogue's period (data_co .. data_end) at the
// first showing, then the user's last period; CatalogueEndOnce: both pickers
// take the catalogue's data_end at the first showing; Today: today.
enum class PeriodPolicy { LockDateMonth, CataloguePeriodOnce, CatalogueEndOnce, Today };

struct ListFormDescription {
    QString className;
    QString objectName;
    QString caption;
    QString project;
    bool projectBesideProgram = false;
    bool partners = true;
    bool groups = true;
    bool places = false; // "Selectie loc", read by the PartnerPlace builder
    bool showStart = true;
    bool showEnd = true;
    bool exportBox = true; // "Export Excel"
    // The two dates are two end dates (of the commercial and of the financial
    // documents), not a period, and may come in either order. Otherwise two
    // shown dates are a period's first and last day: a start after the end
    // is refused as OK is pressed, before anything is asked or written.
    bool twoEndDates = false;
    QString startCaption = QStringLiteral("DataInceputBalanta");
    QString endCaption = QStringLiteral("DataSfarsitBalanta");
    PeriodPolicy period = PeriodPolicy::LockDateMonth;
    std::function<ListPeriod(const QDate& start, const QDate& end, const QDate& today)> dataList;
    QString partnerFilter = QStringLiteral("da_nu_furnizor");
    std::function<QString(const CatalogueRow&)> baseWhere;
    QHash<QString, QString> connections; // dataset name -> report connection name
    QHash<QString, QString> storedSql;   // dataset name -> the statement it keeps (read by ListCode::opens)
    std::vector<ListCode> codes;
};

// The folder the workbook exports propose: YRK_EXPORT_DIR when set, else the
// user's documents folder.
QString exportFolder();

// The name of a dataset's report data connection: "RvCon" and the dataset's
// name without "ds", its first letter upper case (dsview_partener_bal ->
// RvConView_partener_bal).
QString connectionNameOf(const QString& datasetName);

// The export every list shares: asks for the workbook's name (proposing
// exportFolder()/ExportDate), shows `waitLabel` while `open` builds the list
// (false: a chooser was cancelled) and writes `ds` to the workbook; only the
// workbook of that name (".xlsx") is replaced, once written. Then "Exportat
// in " + the name as typed + ".xlsx". The dataset is closed afterwards.
// Returns whether a workbook was written.
bool exportToWorkbook(QWidget* owner, db::Dataset* ds, const std::function<bool()>& open, QLabel* waitLabel);
// The same in two steps, for a list that writes its period before it
// builds: the name is asked first (empty: cancelled), then the workbook is
// written once `open` has read the list, after the run's reading has ended.
QString askWorkbookFile();
bool writeWorkbook(QWidget* owner, db::Dataset* ds, const QString& file, const std::function<bool()>& open,
                   QLabel* waitLabel);

class TListForm : public ui::Form {
    Q_OBJECT
public:
    explicit TListForm(ListFormDescription description, QWidget* parent = nullptr);

    QString formName() const override { return m_d.className; }
    const ListFormDescription& description() const { return m_d; }

    // The code of the description that handles `raport`; nullptr when none.
    const ListCode* codeFor(const QString& raport) const;
    // The dataset of that name (created from the codes); nullptr when none.
    db::Dataset* dataset(const QString& name) const;
    db::Dataset* dseu() const { return m_dseu; }
    db::Dataset* dsdata_list() const { return m_dsdata_list; }
    report::ReportRun& reportRun() { return m_run; }
    QString projectPath() const;
    // The project a code runs: its own or the form's.
    QString projectPath(const ListCode& code) const;
    // The report connection a dataset of this form reaches the layouts by.
    QString connectionName(const QString& datasetName) const;

    // The OK step (BitBtn2), as the button runs it: reports its failure and
    // closes the dialog.
    void ok();
    // The same step for a form that stays open beside the catalogue after
    // it (the stock and cost lists): the period refused alike, no closing.
    void okKeepingOpen();
    // Whether "Conversie Lei" counts: ticked and shown.
    bool lei() const;
    // The where part a code starts from for the current catalogue row.
    QString whereFor(const ListCode& code, WhereKind kind) const;

    QDateEdit* cxDateEdit1 = nullptr;
    QDateEdit* cxDateEdit2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QCheckBox* chp = nullptr;
    QCheckBox* chgrp = nullptr;
    QCheckBox* chloc = nullptr;
    QCheckBox* chc = nullptr;
    QCheckBox* chbLei = nullptr;
    QCheckBox* chbxls = nullptr;
    QLabel* lblexport = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;

protected:
    void formShow() override;
    void formActivate() override;

    // The OK step without its reporting and closing.
    virtual void runOk();
    // What a run's reading (core::ListReading) does before its transaction
    // ends: data_list read with the period the run wrote, for the layouts.
    std::function<void()> periodRowReader();
    // The pickers holding a period (its start, its end) for the current code:
    // the frame's two when both are shown and they are not two end dates. A
    // member with a period of its own adds it.
    virtual QList<std::pair<const QDateEdit*, const QDateEdit*>> periodPickers() const;
    // False, with the message, when a period starts after its end.
    bool periodInOrder();
    // Runs one code: the export or the print. A member whose codes depart
    // from the table (a condition built from its own controls, a template
    // chosen for the print) runs them here, inside the run's set-up: the
    // report run and its parameters are fresh, the transaction is open, and
    // the final step closes what the code opened.
    virtual void runCode(const ListCode& code);
    // Builds the list through the code's builder; false when a chooser was
    // cancelled.
    bool build(const ListCode& code, const ListSql& sql, const QString& where, db::Dataset* ds, DateRule rule);
    bool build(const ListCode& code, const ListSql& sql, const QString& where, db::Dataset* ds, DateRule rule,
               Builder builder, const QString& partnerFilter);
    // The dataset of that name made anew: the codes that share a dataset
    // list different columns, and a dataset keeps the fields of the
    // statement it last opened.
    db::Dataset* freshDataset(const QString& name);
    // Runs a layout of the project over the open datasets, once the run's
    // reading has ended.
    void runLayout(const QString& layout);
    // The final step: every dataset closed.
    void closeDatasets();
    // Shows or hides the optional boxes for the catalogue's current code; a
    // box that is hidden is unticked, so that a tick left by another code
    // does not act unseen.
    void showBoxesForCode();
    // Hides or shows a box; hidden, it is unticked.
    static void setBoxShown(QCheckBox* box, bool shown);
    // Puts a member's own box among the others, above "Export Excel".
    void addBox(QCheckBox* box);

private:
    bool chooseAccounts(const ListCode& code, QString& where);
    // Writes the list into `file`, a workbook named by the clerk beforehand.
    void exportCode(const ListCode& code, const QString& where, const QString& file);
    void print(const ListCode& code, const QString& where);

    ListFormDescription m_d;
    QHash<QString, db::Dataset*> m_datasets; // owned (children)
    db::Dataset* m_dseu = nullptr;
    db::Dataset* m_dsdata_list = nullptr;
    report::ReportRun m_run;
    QVBoxLayout* m_boxes = nullptr; // not owned (the form's layout)
    bool m_shownOnce = false;
    bool m_periodRead = false; // the run read data_list with the period it wrote
};

} // namespace yrk::listbase
