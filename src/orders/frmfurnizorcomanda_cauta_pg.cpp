/*
 * Describes a search list over the documents of kind Cmd_F, read from a start date on.
 * description() gathers the query, the columns and the settings of the search bar into one spec,
 * and the constructor hands it to SearchListForm, which runs the list. The form that was created
 * last is reachable through a global pointer until it is destroyed.
 */
#include "frmfurnizorcomanda_cauta_pg.h"

namespace yrk::orders {

namespace {

// Without a format displayFormat stays empty. Here val_mon alone passes one, so that 1234.5 reads
// 1,234.50.
grid::ColumnSpec column(const char* field, const char* caption, const QString& format = {})
{
    grid::ColumnSpec c;
    c.field = QString::fromLatin1(field);
    c.caption = QString::fromLatin1(caption);
    c.displayFormat = format;
    return c;
}

// The orders dated on the start or later; the end of the period does not
// bound them.
const char* const kSql = R"(
select * from doc where data_doc >= :pDataInceput and tip_doc = 'Cmd_F' order by data_doc, tip_doc, nr_doc
)";

} // namespace

docbase::SearchListSpec TfrmFurnizorComanda_Cauta_pg::description()
{
    docbase::SearchListSpec s;
    s.className = QStringLiteral("TfrmFurnizorComanda_Cauta_pg");
    s.caption = QStringLiteral("Comenzi Furnizor");
    s.datasetName = QStringLiteral("dsCmdF");
    s.sql = QString::fromUtf8(kSql);
    // Every issuer's orders, whatever his work point.
    s.sqlWorkPoint = s.sql;
    s.columns = {column("data_doc", "DataDoc"),
                 column("tip_doc", "TipDoc"),
                 column("nr_doc", "NrDoc"),
                 column("partener", "Partener"),
                 column("ruta", "Ruta"),
                 column("data_inchidere", "DataInchidere"),
                 column("val_mon", "ValMon", QStringLiteral("#,##0.00")),
                 column("moneda", "Moneda"),
                 column("curs", "Curs"),
                 column("data_livrare", "DataLivrare"),
                 column("cine_preda", "CinePreda"),
                 column("com_int", "ComInt"),
                 column("titular_contract", "TitularContract"),
                 column("partener_punct_lucru", "PunctLucruPartener"),
                 column("obs_txt", "ObsTxt"),
                 column("nr_doc_baza", "NrDocBaza"),
                 column("data_doc_baza", "DataDocBaza"),
                 column("tip_doc_baza", "TipDocBaza"),
                 column("transport", "Transport"),
                 column("emitent", "Emitent")};
    s.startCaption = QStringLiteral("Cauta de la");
    // The query binds :pDataInceput and no other parameter, so an end date would have nothing to
    // act on.
    s.endDate = false;
    s.searchCaption = QStringLiteral("OK");
    s.searchIsDefault = true;
    s.editorClass = QStringLiteral("TfrmFurnizorComanda_pg");
    return s;
}

TfrmFurnizorComanda_Cauta_pg::TfrmFurnizorComanda_Cauta_pg(QWidget* parent) : SearchListForm(description(), parent)
{
    frmFurnizorComanda_Cauta_pg = this;
}

TfrmFurnizorComanda_Cauta_pg::~TfrmFurnizorComanda_Cauta_pg()
{
    // A newer form may have taken the pointer over; closing the older one must then leave it
    // alone.
    if (frmFurnizorComanda_Cauta_pg == this)
        frmFurnizorComanda_Cauta_pg = nullptr;
}

} // namespace yrk::orders
