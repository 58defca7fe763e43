/*
 * Edits the company's work points and, in a second grid, the periods kept for the selected one in
 * eu_punct_lucru_perioade_covid. The specification describes the main list, while the constructor
 * builds the second dataset and its grid by hand and ties them to the main dataset as a detail.
 * formShow lets the base class show the work points first and only then reads the periods, since
 * their query needs the current work point.
 */
#include "nomenclatures/frmeu_punct_lucru.h"

#include "core/errorreport.h"
#include "core/globals.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"

#include <QVBoxLayout>

namespace yrk::nomenclatures {

namespace {

NomenclatureSpec specTfrmEu_punct_lucru()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmEu_punct_lucru");
    s.caption = QStringLiteral("frmEuPunctLucru");
    s.datasetName = QStringLiteral("dsEu_punct_lucru");
    s.sql = QStringLiteral(R"(select * from eu_punct_lucru order by eu_punct_lucru)");
    s.updateTable = QStringLiteral("eu_punct_lucru");
    s.keyFields = {QStringLiteral("eu_punct_lucru")};
    // Of these columns only da_nu_pret_pe_punct_lucru is read-only; the user sees its value but
    // does not type it here.
    s.columns = {col("eu_punct_lucru", "EuPunctLucru"),
                 col("tip_punct_lucru", "TipPunctLucru"),
                 col("localit", "Localitate"),
                 col("adresa_punct_lucru", "AdresaPunctLucru"),
                 col("strada", "Strada"),
                 col("nr_strada", "NrStrada"),
                 col("bloc", "Bloc"),
                 col("scara", "Scara"),
                 col("etaj", "Etaj"),
                 col("apartament", "Apt"),
                 col("sector", "Sector"),
                 col("cod_postal", "CodPostal"),
                 col("cod_fiscal_punct_lucru", "CUI PunctLucru"),
                 col("gln_pl", "GlnPunctLucru"),
                 colReadOnly("da_nu_pret_pe_punct_lucru", "PretPePunctLucru"),
                 col("banca_pl", "BancaPunctLucru"),
                 col("cont_banca_pl", "ContBancaPunctLucru"),
                 col("conts_decontari", "ContsDecontari"),
                 col("conta_decontari", "ContaDecontari"),
                 col("eu_punct_lucru_procesare", "EuPunctLucruProcesare"),
                 col("ora_modificare_pret_punct_lucru", "OraModificarePretPunctLucru"),
                 col("discontinued", "Inactiv")};
    s.guard = CloseGuard::State;
    s.exportButtons = true;
    // The ampersand marks the Alt shortcut on a Qt button: Alt+X here, Alt+D for the caption
    // below.
    s.exportCaption = QStringLiteral("E&xportGrid");
    s.openCaption = QStringLiteral("&Deschide");
    // Choosing a bank account fills two fields from one row, banca into banca_pl and cont_banca
    // into cont_banca_pl, so that bank and account match. The processing work point is chosen
    // through a separate class, TfrmEu_punct_lucru_lookup, not through this form.
    s.lookups = {lookup("localit", "TfrmLocalitate"), lookup("tip_punct_lucru", "TfrmTip_punct_lucru"),
                 Lookup{{QStringLiteral("banca_pl")},
                        QStringLiteral("TfrmEu_Banca"),
                        {{QStringLiteral("banca"), QStringLiteral("banca_pl")},
                         {QStringLiteral("cont_banca"), QStringLiteral("cont_banca_pl")}},
                        {},
                        {}},
                 accountLookup("conts_decontari", "conta_decontari"),
                 Lookup{{QStringLiteral("eu_punct_lucru_procesare")},
                        QStringLiteral("TfrmEu_punct_lucru_lookup"),
                        {{QStringLiteral("eu_punct_lucru"), QStringLiteral("eu_punct_lucru_procesare")}},
                        {},
                        {}}};
    return s;
}

} // namespace

// The second dataset shares the connection of the main one. It and its grid are children of the
// form and are deleted with it.
TfrmEu_punct_lucru::TfrmEu_punct_lucru(QWidget* parent) : NomenclatureForm(specTfrmEu_punct_lucru(), parent)
{
    // The periods follow the current work point; a new period takes it and
    // records who entered it.
    m_covid = new db::Dataset(dataset()->connection(), this);
    m_covid->setObjectName(QStringLiteral("dsEu_punct_lucru_perioade_covid"));
    m_covid->setSql(QStringLiteral(R"(
select * from eu_punct_lucru_perioade_covid where eu_punct_lucru = :eu_punct_lucru order by eu_punct_lucru
)"));
    // The periods need a key of their own, because one work point can have several of them.
    m_covid->setUpdateTable(QStringLiteral("eu_punct_lucru_perioade_covid"),
                            {QStringLiteral("id_eu_punct_lucru_perioade_covid")});
    m_covid->setRefreshAfterPost(true);
    // The master column, the query parameter and the detail column share one name, hence the three
    // equal strings. Renaming the parameter in the SQL above means changing it here too.
    m_covid->setMaster(dataset(), {{QStringLiteral("eu_punct_lucru"), QStringLiteral("eu_punct_lucru"),
                                    QStringLiteral("eu_punct_lucru")}});
    // gEmitent is read when the record is created, not when the window is built, so a later change
    // of issuer is followed.
    m_covid->onNewRecord = [](db::Dataset& ds) { ds.setValue(QStringLiteral("emitent"), core::gEmitent); };

    m_covidGrid = new grid::DataGrid(this);
    m_covidGrid->setObjectName(QStringLiteral("cxGrid2"));
    m_covidGrid->setDataset(m_covid);
    grid::GridDescription d;
    // eu_punct_lucru is left out of the columns, since it is the same in every row shown.
    for (const char* field : {"data_incep_covid", "data_sf_covid", "emitent"}) {
        grid::ColumnSpec c;
        c.field = QString::fromLatin1(field);
        d.columns.push_back(c);
    }
    d.options.navigator = true;
    m_covidGrid->setup(d);
    body()->addWidget(m_covidGrid);
}

void TfrmEu_punct_lucru::formShow()
{
    NomenclatureForm::formShow();
    core::runReported([this] {
        // The form can be shown more than once: the first show opens the periods, a later one
        // finds them open and reads them again.
        if (m_covid->isOpen())
            m_covid->refresh();
        else
            m_covid->open();
    });
}

} // namespace yrk::nomenclatures
