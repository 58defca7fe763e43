/*
 * Edits the company's bank accounts in eu_banca, leaving out those that emitent_eu_banca_interzis
 * bars for the current issuer. formShow binds core::gEmitent to the puser parameter before the
 * base class does its own show, because the query cannot run for the right issuer otherwise. Each
 * opening of the dataset hooks a check onto cont_banca, which asks the database function
 * o_verif_iban about the typed number.
 */
#include "nomenclatures/frmeu_banca.h"

#include "core/globals.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/ui/services.h"

namespace yrk::nomenclatures {

namespace {

NomenclatureSpec specTfrmEu_Banca()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmEu_Banca");
    s.caption = QStringLiteral("frmEu_Banca");
    s.datasetName = QStringLiteral("dsEu_Banca");
    // Bank and account are compared as a pair: barring one account of a bank leaves the other
    // accounts of that bank in the list.
    s.sql = QStringLiteral(
        R"(select * from eu_banca where (banca, cont_banca) not in (select banca, cont_banca from emitent_eu_banca_interzis where emitent = :puser) order by banca)");
    s.updateTable = QStringLiteral("eu_banca");
    s.keyFields = {QStringLiteral("banca"), QStringLiteral("cont_banca")};
    // This column and the next are built apart to receive their pick lists. They are copied into
    // s.columns below, so a later change to these variables would not reach the grid.
    GridColumn days = col("nr_zile_medie_an_default", "NrZileMedieAnDefault");
    days.pickList = {QStringLiteral("360"), QStringLiteral("365")};
    GridColumn shift = col("zile_decalaj_dobinda_finala", "ZileDecalajDobindaFinala");
    shift.pickList = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("-1")};
    s.columns = {col("banca", "Banca"),
                 col("cont_banca", "ContBanca"),
                 col("moneda", "Moneda"),
                 col("eu_punct_lucru", "EuPunctLucru"),
                 col("conts", "Conts"),
                 col("conta", "Conta"),
                 col("jurnal", "Jurnal"),
                 col("da_nu_implicit", "Implicit"),
                 col("da_nu_implicit_pos", "ImplicitPOS"),
                 days,
                 shift,
                 col("tip_cont_banca", "TipContBanca"),
                 col("partener_dividende", "PartenerDividende"),
                 col("discontinued", "Inactiv")};
    s.filterRow = true;
    s.search.fields = {QStringLiteral("banca"), QStringLiteral("cont_banca")};
    s.search.focusOnShow = true;
    s.showRefresh = ShowRefresh::Requery;
    s.defaults = {defaultWorkPoint()};
    s.guard = CloseGuard::State;
    s.exportButtons = true;
    // Named so that it can be given its condition, issuerMayChangeWorkPoint, before it is copied
    // into the lookups.
    Lookup workPoint = lookup("eu_punct_lucru", "TfrmEu_punct_lucru");
    workPoint.allowed = issuerMayChangeWorkPoint;
    // The last lookup is spelled out because the names differ: partener of the chosen row goes
    // into partener_dividende.
    s.lookups = {lookup("banca", "TfrmBanca"),
                 lookup("moneda", "TfrmMoneda"),
                 workPoint,
                 accountLookup("conts", "conta"),
                 lookup("jurnal", "TfrmJurnal"),
                 lookup("tip_cont_banca", "TfrmTip_cont_banca"),
                 Lookup{{QStringLiteral("partener_dividende")},
                        QStringLiteral("TfrmPartener"),
                        {{QStringLiteral("partener"), QStringLiteral("partener_dividende")}},
                        {},
                        {}}};
    return s;
}

} // namespace

TfrmEu_Banca::TfrmEu_Banca(QWidget* parent) : NomenclatureForm(specTfrmEu_Banca(), parent)
{
    // The field is looked up anew after each opening, so the check also holds if opening the
    // dataset replaces its fields.
    dataset()->afterOpen = [this](db::Dataset&) { watchAccountNumber(); };
}

void TfrmEu_Banca::formShow()
{
    // The list is read for the issuer now working, so that it never offers
    // an account forbidden to him.
    dataset()->setParam(QStringLiteral("puser"), core::gEmitent, db::ParamType::Text);
    NomenclatureForm::formShow();
}

void TfrmEu_Banca::watchAccountNumber()
{
    db::Field* account = dataset()->findField(QStringLiteral("cont_banca"));
    if (!account)
        return;
    // A wrong check digit only warns: the number stays as typed. A failure
    // of the check itself refuses the value, which keeps the previous one.
    account->onValidate = [](db::Field& f) {
        // The lambda captures nothing of the form and takes the connection from the field's own
        // dataset. An empty number is not skipped here: what happens to it rests with
        // o_verif_iban.
        db::Command check(f.dataset().connection(), QStringLiteral(R"(SELECT o_verif_iban(:piban) as result)"));
        check.bind(QStringLiteral("piban"), f.value(), db::ParamType::Text);
        check.execute();
        // A null result turns into false in toBool, so it brings up the warning just as a false
        // one does.
        if (check.value(QStringLiteral("result")).toBool() != true)
            ui::dialogs().information(QStringLiteral("IBAN-ul introdus este incorect!"));
    };
}

} // namespace yrk::nomenclatures
