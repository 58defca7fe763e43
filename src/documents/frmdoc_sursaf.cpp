/*
 * Adapts the supplier source dialog to the older invoice editors by overriding its hooks; showing,
 * ticking and generating stay in the base class. Two switches steer it: core::gFacturiInterne
 * decides the order of the candidates and which of them are hidden, while the target type in
 * vTipDoc picks the line query and the way a position is filled. The query and completeazaPozitie
 * have to be chosen by the same test, since each filling reads columns that only its own query is
 * sure to give.
 */
#include "frmdoc_sursaf.h"

#include "core/globals.h"
#include "platform/db/dataset.h"
#include "platform/db/result.h"
#include "platform/grid/columntraits.h"
#include "platform/grid/datagrid.h"

#include <QRadioButton>

namespace yrk::documents {

namespace {

// Every line of the notes linked to the invoice, ticked now or not; the VAT
// rate is the article's, the one its group has on the invoice's day.
const char* const kLiniiFacturaInterna = R"(
select p.data_doc, p.tip_doc, p.nr_doc, p.scv, p.articol,
       coalesce(a.da_nu_serviciu_anticipat, false) as da_nu_serviciu_anticipat,
       p.detaliu_articol, p.um, p.com_int, p.activitate, p.tip_tratare_tva,
       coalesce(p.cant, 1) as cant,
       coalesce(p.pret, 0) as pret,
       o_cota_tva_preluata(a.proc_tva, current_date, c.data_doc, a.gr_tva, 'Articolul ' || a.articol) as proc_tva,
       0::double precision as pret_vanz_lei,
       0::double precision as pret_fara_adaos_lei,
       coalesce(d.conts_doc, a.conts_cump) as conts_cump,
       coalesce(d.conta_doc, a.conta_cump) as conta_cump
  from doc_poz p
  join doc d on d.data_doc = p.data_doc and d.tip_doc = p.tip_doc and d.nr_doc = p.nr_doc
  left join articol a on a.articol = p.articol
  join doc_creare c on c.data_doc_sursa = p.data_doc and c.tip_doc_sursa = p.tip_doc and c.nr_doc_sursa = p.nr_doc
 where c.data_doc = :data_doc and c.tip_doc = :tip_doc and c.nr_doc = :nr_doc
 order by p.nr_doc, p.data_doc, p.scv
)";

// The bare lines of the notes linked to the external invoice.
const char* const kLiniiFacturaExterna = R"(
select p.data_doc, p.tip_doc, p.nr_doc, p.scv, p.articol, false as da_nu_serviciu_anticipat, p.um,
       coalesce(p.cant, 1) as cant,
       coalesce(p.pret, 0) as pret,
       coalesce(o_cota_tva_preluata(p.proc_tva, p.data_doc, c.data_doc, o_grupa_tva_articol(p.articol)), 0) as proc_tva
  from doc_poz p
  join doc_creare c on c.data_doc_sursa = p.data_doc and c.tip_doc_sursa = p.tip_doc and c.nr_doc_sursa = p.nr_doc
 where c.data_doc = :data_doc and c.tip_doc = :tip_doc and c.nr_doc = :nr_doc
 order by p.nr_doc, p.data_doc, p.scv
)";

} // namespace

// The base constructor has already built the datasets and widgets; only the names, a caption and
// the grid's columns are replaced here.
TfrmDoc_SursaF::TfrmDoc_SursaF(QWidget* parent) : TfrmDocSursaFurnizor(parent)
{
    setObjectName(QStringLiteral("frmDoc_SursaF"));
    rbToate->setText(QStringLiteral("Toate "));
    // Has to agree with coloaneCandidati: ruta and comisionar are not selected there, so the grid
    // must not ask for them.
    gridDoc->setColumns(
        {grid::column("data_doc", "DataDoc", {.readOnly = true}), grid::column("tip_doc", "TipDoc", {.readOnly = true}),
         grid::column("nr_doc", "NrDoc", {.readOnly = true}),
         grid::column("eu_punct_lucru", "EuPunctLucru", {.readOnly = true}), grid::column("selectat", "Selectat")});
}

// Read from vTipDoc at every call, so the target type must be set before "Ok" is pressed.
bool TfrmDoc_SursaF::facturaExterna() const
{
    return vTipDoc == QLatin1String("FactFE");
}

QString TfrmDoc_SursaF::coloaneCandidati() const
{
    return QStringLiteral("t.data_doc, t.tip_doc, t.nr_doc, t.eu_punct_lucru, t.selectat");
}

// The older invoice editor looks for the latest documents first.
QString TfrmDoc_SursaF::ordineCandidati() const
{
    // Only the date is reversed; within one day the numbers still ascend.
    return core::gFacturiInterne ? QStringLiteral("t.data_doc desc, t.nr_doc") : QStringLiteral("t.data_doc, t.nr_doc");
}

// A candidate linked to any internal invoice is invoiced already.
QString TfrmDoc_SursaF::tipExclusLaAfisare() const
{
    // The base class would hide by the target's own type at showing; the fixed type makes the
    // first list agree with the one a click on "Nefacturate" builds.
    return core::gFacturiInterne ? QStringLiteral("FactFI") : TfrmDocSursaFurnizor::tipExclusLaAfisare();
}

QString TfrmDoc_SursaF::liniiAvize() const
{
    return QString::fromUtf8(facturaExterna() ? kLiniiFacturaExterna : kLiniiFacturaInterna);
}

void TfrmDoc_SursaF::completeazaPozitie(db::Dataset& poz, const db::Result& r, int row, int scv) const
{
    // The base filling skips the place, object, lot and deductibility columns that the internal
    // query does not give, but it needs the price and source key columns, which the external query
    // lacks in part.
    if (!facturaExterna()) {
        TfrmDocSursaFurnizor::completeazaPozitie(poz, r, row, scv);
        return;
    }
    poz.setValue(QStringLiteral("scv"), scv);
    // These five columns bear the same name in the query and in the positions, so one name serves
    // for reading and writing.
    for (const char* f : {"articol", "cant", "um", "pret", "proc_tva"})
        poz.setValue(QString::fromLatin1(f), r.value(row, QString::fromLatin1(f)));
    poz.setValue(QStringLiteral("pret_vanz_lei_initial"), 0.0);
    poz.setValue(QStringLiteral("pret_fara_adaos_lei_init"), 0.0);
    // The external invoice's accounts are set on it afterwards.
    for (const char* f : {"conts_venit", "conta_venit", "conts", "conta"})
        poz.setValue(QString::fromLatin1(f), QString());
    poz.setValue(QStringLiteral("da_nu_repartizabil_marfa"), false);
}

QString TfrmDoc_SursaF::vedereDocCreare() const
{
    // Names the registered form whose dsDocCreare list pressOk refreshes after the links are
    // written.
    return QStringLiteral("TfrmDoc_creare");
}

} // namespace yrk::documents
