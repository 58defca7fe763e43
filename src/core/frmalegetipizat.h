#pragma once
// The print-template chooser: the active templates of one template code and
// currency flag from raport_tipizate, and the dialog that picks one of them.
// Print buttons apply one of the four rules below to decide which template
// prints; under the rule "count" the template then prints where it is kept
// (the caller's report project or the report service).

#include "platform/db/dataset.h"
#include "platform/ui/form.h"

#include <QDate>
#include <QString>
#include <optional>

class QComboBox;
class QPushButton;

namespace yrk::grid {
class DataGrid;
}
namespace yrk::report {
class ReportRun;
}

namespace yrk::core {

class TfrmAlegeTipizat : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmAlegeTipizat(QWidget* parent = nullptr);
    ~TfrmAlegeTipizat() override;

    // The templates of code pTipizat for documents in a foreign currency
    // (pMoneda) or in Lei, not discontinued, by den_raport, on pgConn. Only
    // den_raport and discontinued can be edited. Owned.
    db::Dataset* dsTipizat = nullptr;

    // Closes dsTipizat, sets its two parameters and opens it.
    void openTemplates(const QString& pTipizat, bool pMoneda);

    grid::DataGrid* grid() const { return m_grid; }
    QPushButton* okButton() const { return m_ok; } // "Ok": confirms the row under the cursor

protected:
    void formActivate() override;
    void formClose() override;

private:
    grid::DataGrid* m_grid = nullptr;
    QPushButton* m_ok = nullptr;
};

// The one instance; reach it through alegeTipizat(), which creates it on
// first use.
inline TfrmAlegeTipizat* frmAlegeTipizat = nullptr;
TfrmAlegeTipizat& alegeTipizat();

// One row of raport_tipizate, as the print buttons use it.
struct PrintTemplate {
    QString raport; // report of the caller's local report project
    QString den_raport;
    QString r_java_service; // report name at the report service
    bool da_nu_r_java_service = false;
};

// Rule "count": no template prints the caller's built-in default, one
// template prints without asking, several show the chooser. The chosen row
// is printed the way it says (through the report service when
// da_nu_r_java_service, else by its raport).
struct TemplateChoice {
    enum Outcome { BuiltInDefault, Chosen, Cancelled };
    Outcome outcome = BuiltInDefault;
    PrintTemplate tipizat; // when Chosen
};
TemplateChoice chooseTemplateByCount(const QString& pTipizat, bool pMoneda);

// The document a template prints; the report service reads it by its key.
struct TemplateDocument {
    QDate dataDoc;
    QString tipDoc;
    QString nrDoc;
};

// Rule "count", printed where the template is kept: no template runs the
// caller's default layout in run's project; a template of the project runs
// its report there; a template of the report service prints the document
// through the service. A template that names no report of either is refused
// in words, never printed as the default. Returns false when the clerk
// closed the chooser (nothing printed).
bool printByTemplateCount(const QString& pTipizat, bool pMoneda, report::ReportRun& run, const QString& defaultLayout,
                          const TemplateDocument& document);

// Rule "count" for a list, which only its report project prints: the layout
// to run (the default when there is no template), nothing when the clerk
// closed the chooser. A template of the report service, or one naming no
// report, is refused in words.
std::optional<QString> layoutByTemplateCount(const QString& pTipizat, bool pMoneda, const QString& defaultLayout);

// Rule "report service first": the first template, by name, that the report
// service renders; nothing when there is none (the caller says so).
std::optional<PrintTemplate> firstReportServiceTemplate(const QString& pTipizat, bool pMoneda);

// Rule "exactly one": the only active template of the code; any other count
// raises db::UserError "In tabela raport_tipizate trebuie sa aveti un singur
// raport activ cu numele <code>".
PrintTemplate onlyTemplate(const QString& pTipizat, bool pMoneda);

// Rule "combo": the report-service names of the templates, in order, into the
// editor's combo; the first is selected when there is one.
void fillTemplateCombo(QComboBox* combo, const QString& pTipizat, bool pMoneda);

} // namespace yrk::core
