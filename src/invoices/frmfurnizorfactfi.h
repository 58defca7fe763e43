#pragma once
// The editor of one internal supplier invoice: the header in the upper
// panel, the positions in a grid below it and the totals that set what the
// supplier stated against what the positions add up to. It opens the key its
// search list hands it; a new invoice starts with Insert in the header's
// navigator. Saving the header fills dates, currency, accounts and the
// warehouse by fixed rules.

#include "documenteditor.h"
#include "invoicetotals.h"
#include "platform/db/dataset.h"
#include "platform/ui/form.h"

#include <QDate>
#include <QMenu>
#include <QObject>
#include <QString>
#include <functional>
#include <map>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace yrk::grid {
class DataGrid;
}

namespace yrk::invoices {

class DbEdit;
class DbLookupEdit;
class RecordNavigator;

// The totals record beside the header: the differences between the stated
// and the computed values, reductions, payments, the rest and the days to
// the due date. Held in memory and never saved (a dataset kept in edit state
// would count as an unposted record of the window).
class CalculeRecord : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void open() { m_open = true; }
    void close() { m_open = false; }
    bool isOpen() const { return m_open; }

    Totals totals;
    int zileScadenta = 0;

    void setTotals(const Totals& t);
    void setZileScadenta(int zile);

signals:
    void changed();

private:
    bool m_open = false;
};

class TfrmFurnizorFactFI : public ui::Form, public DocumentEditor {
    Q_OBJECT
public:
    explicit TfrmFurnizorFactFI(QWidget* parent = nullptr);
    ~TfrmFurnizorFactFI() override;

    // ------------------------------------------------------------ public fields
    QDate vDataDoc;
    QString vTipDoc;
    QString vNrDoc;

    // DocumentEditor
    void setDocumentKey(const QDate& dataDoc, const QString& tipDoc, const QString& nrDoc) override;
    void reopenDocument() override;
    void runShowSequence() override;

    // ------------------------------------------------------------ datasets (owned, on pgConn)
    db::Dataset* dsDoc = nullptr;           // the header of one key, with import_anaf and rest_de_plata
    db::Dataset* dsDocPoz = nullptr;        // its positions, with the article's code
    db::Dataset* dsDocPozSum = nullptr;     // the position sums
    db::Dataset* dsDocDiminSum = nullptr;   // reductions of the invoice
    db::Dataset* dsDocFinSum = nullptr;     // payments of the invoice
    CalculeRecord* dsCalcule = nullptr;     // the totals record
    db::Dataset* dsRegulaContare = nullptr; // posting rule of "FactFI" in a currency
    db::Dataset* dsPartMonConta = nullptr;  // the partner's accounts in a currency
    db::Dataset* dsVerifContMoneda = nullptr; // currency of the partner account
    db::Dataset* dsEmitent = nullptr;       // the issuer with its cash desk's accounts
    db::Dataset* dsPartener = nullptr;      // the invoice's partner
    db::Dataset* dsTara = nullptr;          // the partner's EU flag through its country
    db::Dataset* dsArticol = nullptr;       // an article by its code
    db::Dataset* dsArticolRand = nullptr;   // an article by its name
    db::Dataset* dsArticolLang = nullptr;   // the translated name of the current position's article
    db::Dataset* dsPret = nullptr;          // the server's price of a picked article
    db::Dataset* dsDocCreare = nullptr;     // documents generated from the invoice
    db::Dataset* dsConta = nullptr;         // an analytic account, for a position's cost group
    db::Dataset* dsPartenerArticol = nullptr; // whether the partner has a price list

    // ------------------------------------------------------------ totals
    // Recomputes the totals record from the header row and the position sums.
    void CalcValFact();

    // ------------------------------------------------------------ controls
    QWidget* pnlAntet = nullptr;            // the header panel
    grid::DataGrid* gridPoz = nullptr;      // the positions
    RecordNavigator* navAntet = nullptr;
    QLineEdit* CodArt = nullptr;
    QLabel* lblArticolLang = nullptr;
    QLabel* lblTvaLaIncasare = nullptr;     // "Factura cu TVA la Incasare"
    QLineEdit* ZileScadenta = nullptr;
    QTabWidget* pgInformatii = nullptr;     // "Scadenta" and "Informatii Buget"
    QWidget* tabBuget = nullptr;
    QComboBox* cmbTipizat = nullptr;        // the print templates
    QMenu* popupMenu = nullptr;             // "Menu"
    QPushButton* btnMenu = nullptr;
    QPushButton* btnProvenienta = nullptr;
    QPushButton* btnCautare = nullptr;
    QPushButton* btnGridStyle = nullptr;
    QPushButton* btnDuplicarePozitie = nullptr;
    DbEdit* edit(const QString& field) const;     // the header box of a field
    QToolButton* lookupButton(const QString& field) const; // its "..." button
    QPushButton* actionButton(const QString& caption) const;

    // ------------------------------------------------------------ actions (the buttons call these)
    void Menu();
    void Provenienta();
    void Cautare();
    void GridStyle();
    void Help();
    void HelpImport();
    void DuplicarePozitie();
    // Leaving the article-code box.
    void CodArtExit();

    // Header lookups, by the field they fill ("partener", "moneda", ...).
    void lookupHeader(const QString& field);
    // Grid lookups, by the position field of the column ("articol", "conta", ...).
    void lookupPosition(const QString& field);
    // The article picker of the current position.
    void alegeArticol();

    // ------------------------------------------------------------ rules (public for the other invoice screens)
    void headerNewRecord();
    void headerBeforePost();
    void headerAfterPost();
    void headerScrolled();
    void dataDocExit();
    void dataScadentaExit();
    void zileScadentaExit();
    void positionNewRecord();
    void positionBeforePost();
    void positionAfterChange();
    void valPozTyped();
    void contaChanged();
    // Leaving the header panel or the positions grid with an unsaved record:
    // false (and the user told) keeps the focus where it was.
    bool headerPanelMayLose();
    bool positionsGridMayLose();

protected:
    void formShow() override;
    void formActivate() override;
    bool formCloseQuery() override;
    void formClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createDatasets();
    void buildUi();
    QWidget* buildHeader();
    QWidget* buildPositions();
    void buildPopupMenu();
    void applyBudgetVisibility();
    void fillTemplates();
    void showArticolLang();
    int nextScv() const;
    void guardEdits(); // throws db::Abort after the message
    void onFocusChanged(QWidget* old, QWidget* now);
    bool insideOf(QWidget* w, QWidget* container) const;
    void setCurrencyOnPartner(const QString& moneda);
    bool rateAt(const QString& moneda, const QDate& date, double& curs);

    QString m_headerSql;
    std::map<QString, DbEdit*> m_edits;
    std::map<QString, QToolButton*> m_lookupButtons;
    std::map<QString, QPushButton*> m_actions;
    bool m_inPositionPost = false;
    bool m_settingFocus = false;
    QMetaObject::Connection m_focusConnection;
};

// The editor, once created (not owned).
inline TfrmFurnizorFactFI* frmFurnizorFactFI = nullptr;

} // namespace yrk::invoices
