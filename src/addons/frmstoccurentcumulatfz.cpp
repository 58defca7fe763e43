/*
 * Shows stock per supplier and article for a period, in a read-only style analysis window whose
 * figures are computed on the server. A search writes the period to data_list, runs the server
 * function for that period and the current issuer, then opens the result query. That query joins
 * the computed rows with data_list, so the stored period and the computed figures have to come
 * from the same search. The description supplies the captions, the period boxes and the grid
 * columns that present the query's fields.
 */
#include "addons/frmstoccurentcumulatfz.h"

#include "core/dmyrk.h"
#include "core/globals.h"
#include "platform/db/dataset.h"
#include "platform/db/periodrow.h"

namespace yrk::addons {

namespace {

// Called for its effect on the server: runSearch takes no value from it and reads the figures
// afterwards through kSqlRezultat. The parameter names must match the keys bound in runSearch.
const char* const kSqlCalcul = R"(
SELECT o_varu_stoc_curent_cumulat_pe_furnizori(:pdataincep, :pdatasf, :pemitent)
)";
// The period shown beside each row is what data_list holds when the rows
// are read.
const char* const kSqlRezultat = R"(
select a.*, l.data_incep, l.data_sf from asold_curent_final a cross join data_list l
)";

} // namespace

analysisframe::AnalysisSpec TfrmStocCurentCumulatFz::description()
{
    analysisframe::AnalysisSpec s;
    s.className = QStringLiteral("TfrmStocCurentCumulatFz");
    s.caption = QStringLiteral("Stoc curent cumulat pe furnizori");
    s.exportPair.wording = ui::ShellWording::B;
    s.gridStyleName = QStringLiteral("StocCurentCumFz");
    s.printButton = QStringLiteral("cxButton3");
    s.search = {QStringLiteral("cxButton4"), QStringLiteral("Prezinta stoc curent cumulat pe furnizor")};
    s.period = {analysisframe::PeriodSpec::CurrentMonth, QStringLiteral(" Perioada "),
                QStringLiteral("Data de inceput"), QStringLiteral("Data de sfarsit")};
    s.closeDatasetsOnClose = true;
    const QString doua = QStringLiteral("#,##0.00");
    for (const auto& [f, c] :
         std::initializer_list<std::pair<const char*, const char*>>{{"furnizor", "Furnizor"},
                                                                    {"articol", "Articol"},
                                                                    {"cod_art", "CodArticol"},
                                                                    {"cod_bare", "CodBare"},
                                                                    {"cod_ean", "CodEAN"},
                                                                    {"intrari", "Intrari"},
                                                                    {"iesiri", "Iesiri"},
                                                                    {"val_adaos", "ValAdaos"},
                                                                    {"proc_adaos", "%Adaos"},
                                                                    {"stoc_curent", "StocCurent"},
                                                                    {"stoc_min", "StocMin"},
                                                                    {"de_aprovizionat", "DeAprovizionat"},
                                                                    {"cant_vanz_perioada", "CantVanzPerioada"},
                                                                    {"data_incep", "DataIncep"},
                                                                    {"data_sf", "DataSf"},
                                                                    {"pret_la_furnizor_lei", "PretLaFurnLei"},
                                                                    {"pret_mediu_intrari", "PretIntrari"},
                                                                    {"pret_vanz_lei", "PretVanzLei"},
                                                                    {"val_intrari", "ValIntrari"},
                                                                    {"val_vanzari", "ValVanzari"},
                                                                    {"val_vanz_perioada", "ValVanzPerioada"},
                                                                    {"proc_tva", "%TVA"}}) {
        // The format is chosen by field name, the exact match first. For example,
        // pret_mediu_intrari gets five decimals, val_adaos gets two through its prefix, and
        // proc_adaos gets two by name. proc_tva and pret_vanz_lei match no branch and keep the
        // format that grid::column gave them, so a new amount column gets two decimals only if its
        // name starts with "val_".
        grid::ColumnSpec col = grid::column(f, c);
        const QString field = col.field;
        if (field == QLatin1String("pret_mediu_intrari"))
            col.displayFormat = QStringLiteral("#,##0.00000");
        else if (field.startsWith(QLatin1String("val_")) || field == QLatin1String("proc_adaos"))
            col.displayFormat = doua;
        s.grid.columns.push_back(col);
    }
    return s;
}

TfrmStocCurentCumulatFz::TfrmStocCurentCumulatFz(QWidget* parent) : AnalysisForm(description(), parent)
{
    // Without core::dmYRK the dataset is built on a null connection, so the window can be
    // constructed before the data module exists. A search cannot do without it, because runSearch
    // takes the connection from dmYRK directly.
    dsStocCurentCumFz = db::newDataset(core::dmYRK ? core::dmYRK->pgConn : nullptr, this, "dsStocCurentCumFz",
                                       QString::fromLatin1(kSqlRezultat), true);
    setResult(dsStocCurentCumFz);
}

void TfrmStocCurentCumulatFz::runSearch()
{
    db::Connection* conn = core::dmYRK->pgConn;
    // Both dates are read once, so the row in data_list and the arguments of the server function
    // carry the same period even though they are sent in separate steps.
    const QDate start = periodStart();
    const QDate end = periodEnd();
    // This has to precede the opening below, because the result query cross joins data_list. With
    // one row there, each computed row appears once with its period; with no row the grid would be
    // empty, and with two every computed row would appear twice.
    db::writePeriodRow(*conn, {{QStringLiteral("data_incep"), start}, {QStringLiteral("data_sf"), end}});
    // The old result is closed before the calculation. If the server call throws, the dataset
    // stays closed and does not show the previous figures beside a period they were not computed
    // for.
    dsStocCurentCumFz->close();
    conn->exec(QString::fromLatin1(kSqlCalcul), {{QStringLiteral("pdataincep"), start},
                                                 {QStringLiteral("pdatasf"), end},
                                                 {QStringLiteral("pemitent"), core::gEmitent}});
    // Opened only after the function has returned, since the query reads the table the calculation
    // fills.
    dsStocCurentCumFz->open();
}

} // namespace yrk::addons
