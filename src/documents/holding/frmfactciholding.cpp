/*
 * Goes from a list of companies to the documents of the current one and turns the selected ones
 * into documents here. Moving in dsFirme calls incarcaDocumente, which points pgConnFirma at that
 * company's database, collects in m_mutate the keys of documents that already have a counterpart
 * here, and then opens dsDocumente, whose filter hides those keys. GenereazaDocumentFurnizor goes
 * over the selected rows and calls a server function for each. Three connections are involved: the
 * management one for the companies, the form's own for their documents, and pgConn for the check
 * and the generation.
 */
#include "frmfactciholding.h"

#include "core/dmyrk.h"
#include "core/globals.h"
#include "core/traducere.h"
#include "holdinggroup.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/services.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace yrk::documents::holding {

namespace {

// The group is looked up from this company's own row. If that row is missing the subquery gives
// null, the comparison holds for no row and the list is empty.
const QString kFirmeSql = QStringLiteral(R"(
select firma, schema_name, ip_adr, ip_adr_interna
  from schema_name
 where grup = (select grup from schema_name where schema_name = :pSchema)
   and schema_name <> :pSchema
 order by firma
)");

// In the other company's database: its customer invoices and delivery notes
// to this company (the first active partner with this company's fiscal
// code), of its open accounting period, not cancelled.
const QString kDocumenteSql = QStringLiteral(R"(
select d.data_doc, d.tip_doc, d.nr_doc, d.val_mon, d.moneda, d.partener, d.partener_punct_lucru, d.magazie_sursa,
       d.eu_punct_lucru, false as este_mutat
  from doc d
 where d.tip_doc in ('FactCI', 'AVZ_C')
   and d.partener = (select p.partener from partener p
                      where p.cod_cci = :pcod_cci and not p.discontinued
                      order by p.partener limit 1)
   and d.data_doc >= coalesce((select a.data_co from aplicatie a where a.aplicatie = 'Contabilitate'),
                              date '-infinity')
   and d.data_anulare is null
 order by d.data_doc desc, d.nr_doc desc
)");

const QString kDejaMutatSql = QStringLiteral(R"(
select 1 from doc where data_doc = :pDataDoc and nr_doc = :pNrDoc and tip_doc = :pTipDoc
)");

const QString kGenerareSql = QStringLiteral(R"(
select o_gen_factfi_din_factci(:pcine, :pdatadoc, :ptipdoc, :pnrdoc, :pip, :pport, :pdb, :pu, :pp)
)");

grid::GridOptions listOptions(bool multiSelect)
{
    grid::GridOptions o;
    o.editable = false;
    o.appendAllowed = false;
    o.deleteAllowed = false;
    o.multiSelect = multiSelect;
    return o;
}

} // namespace

TfrmFactCIHolding::TfrmFactCIHolding(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmFactCIHolding"));
    const QString titlu =
        QStringLiteral("Generare Factura sau Aviz Furnizor din documente emise de o alta firma din Holding");
    setWindowTitle(titlu);

    dsFirme = new db::Dataset(core::dmYRK ? core::dmYRK->pgConnMgm : nullptr, this);
    dsFirme->setObjectName(QStringLiteral("dsFirme"));
    dsFirme->setSql(kFirmeSql);
    dsFirme->setReadOnly(true);
    // Can fire while the list is being opened and positioned too, which is why formShow raises
    // m_incarcare meanwhile.
    dsFirme->afterScroll = [this](db::Dataset&) { firmaSchimbata(); };

    pgConnFirma = new db::Connection(QStringLiteral("pgConnFirma"), this);
    dsDocumente = new db::Dataset(pgConnFirma, this);
    dsDocumente->setObjectName(QStringLiteral("dsDocumente"));
    dsDocumente->setSql(kDocumenteSql);
    dsDocumente->setReadOnly(true);
    // The filter tests m_mutate at the time it runs, so the set has to be complete before
    // dsDocumente is opened.
    dsDocumente->setFilter([this](const db::Dataset& ds, int raw) {
        const auto v = [&](const char* f) { return ds.rawValue(raw, ds.field(QString::fromLatin1(f)).index()); };
        return !m_mutate.contains(cheie(v("data_doc"), v("tip_doc"), v("nr_doc")));
    });

    auto* l = new QVBoxLayout(this);
    auto* lblTitlu = new QLabel(titlu, this);
    lblTitlu->setObjectName(QStringLiteral("lblTitlu"));
    l->addWidget(lblTitlu);

    l->addWidget(new QLabel(QStringLiteral("Firme din Holding"), this));
    m_grdFirme = new grid::DataGrid(this);
    m_grdFirme->setObjectName(QStringLiteral("grdFirme"));
    m_grdFirme->setDataset(dsFirme);
    m_grdFirme->setup(
        {{grid::column("firma", "firma"), grid::column("schema_name", "schema_name")}, listOptions(false), {}});
    l->addWidget(m_grdFirme);

    l->addWidget(new QLabel(QStringLiteral("Documente emise de firma selectata catre firma mea"), this));
    m_grdDocumente = new grid::DataGrid(this);
    m_grdDocumente->setObjectName(QStringLiteral("grdDocumente"));
    m_grdDocumente->setDataset(dsDocumente);
    m_grdDocumente->setup(
        {{grid::column("data_doc", "data_doc"), grid::column("tip_doc", "tip_doc"), grid::column("nr_doc", "nr_doc"),
          grid::column("val_mon", "val_mon"), grid::column("moneda", "moneda"), grid::column("partener", "partener"),
          grid::column("partener_punct_lucru", "partener_punct_lucru"), grid::column("magazie_sursa", "magazie_sursa"),
          grid::column("eu_punct_lucru", "eu_punct_lucru"), grid::column("este_mutat", "mutat")},
         listOptions(true),
         {}});
    l->addWidget(m_grdDocumente, 1);

    btnGenereaza = reportedButton(this, QStringLiteral("Genereaza Document Furnizor din Document Client"),
                                  "btnGenereaza", [this] { GenereazaDocumentFurnizor(); });
    l->addWidget(btnGenereaza);
}

// Joins the three key parts into one string, such as 2024-03-05|FactCI|17. The filter and
// incarcaDocumente must both build their keys here, with the type as the other company has it, or
// marked documents would not be recognised.
QString TfrmFactCIHolding::cheie(const QVariant& data, const QVariant& tip, const QVariant& nr)
{
    return data.toDate().toString(Qt::ISODate) + u'|' + tip.toString() + u'|' + nr.toString();
}

void TfrmFactCIHolding::formShow()
{
    // Opening the list and going to its first row can each scroll it, and would load documents
    // every time. The flag holds that back, and one load follows at the end. It is lowered on
    // failure as well, or later moves in the list would load nothing.
    m_incarcare = true;
    try {
        dsFirme->close();
        dsFirme->setParam(QStringLiteral("pSchema"), core::gBazaDate, db::ParamType::Text);
        dsFirme->open();
        dsFirme->first();
    } catch (...) {
        m_incarcare = false;
        throw;
    }
    m_incarcare = false;
    if (!dsFirme->isEmpty())
        incarcaDocumente();
}

void TfrmFactCIHolding::formActivate()
{
    core::traducereLaActivare(this);
}

void TfrmFactCIHolding::formClose()
{
    dsDocumente->close();
    dsFirme->close();
}

void TfrmFactCIHolding::firmaSchimbata()
{
    if (m_incarcare)
        return;
    incarcaDocumente();
}

void TfrmFactCIHolding::incarcaDocumente()
{
    dsDocumente->close();
    if (!dsFirme->isOpen() || dsFirme->isEmpty())
        return;
    const HoldingLogin login = holdingLogin();
    db::ConnectionParams p;
    // The other company's database is looked for on the server this program uses, under the name
    // given in schema_name.
    p.host = core::gServer;
    p.port = core::gPort.toInt();
    p.user = login.user;
    p.password = login.password;
    p.database = dsFirme->value(QStringLiteral("schema_name")).toString();
    // Closed first, so that the new parameters take effect with the open that follows.
    pgConnFirma->close();
    pgConnFirma->setParams(p);
    pgConnFirma->open();

    const QString codCci = core::dmYRK->pgConn->scalar(QStringLiteral("select cod_cci from eu")).toString();
    dsDocumente->setParam(QStringLiteral("pcod_cci"), codCci, db::ParamType::Text);

    // The marks are read before the list is shown, so that the documents
    // already brought over never appear.
    m_mutate.clear();
    m_grdDocumente->setEnabled(false);
    // The query runs twice: here to learn which documents to hide, and again when the dataset
    // opens with the same parameters.
    const db::Result docs = pgConnFirma->exec(kDocumenteSql, dsDocumente->params());
    db::Connection& conn = *core::dmYRK->pgConn;
    for (int row = 0; row < docs.rowCount(); ++row) {
        const QVariant data = docs.value(row, QStringLiteral("data_doc"));
        const QVariant tip = docs.value(row, QStringLiteral("tip_doc"));
        const QVariant nr = docs.value(row, QStringLiteral("nr_doc"));
        // The query yields only FactCI and AVZ_C, so the other branch means AVZ_C. The document
        // has a supplier type here: FactCI 17 of 5 March is looked for as FactFI 17 of that date,
        // yet marked under its FactCI key.
        const QString tipAici =
            tip.toString() == QLatin1String("FactCI") ? QStringLiteral("FactFI") : QStringLiteral("AVZ_F");
        const db::Params cheieAici = db::Params()
                                         .set(QStringLiteral("pDataDoc"), data, db::ParamType::Date)
                                         .set(QStringLiteral("pNrDoc"), nr)
                                         .set(QStringLiteral("pTipDoc"), tipAici);
        const db::Result gasit = conn.exec(kDejaMutatSql, cheieAici);
        if (gasit.rowCount() > 0)
            m_mutate.insert(cheie(data, tip, nr));
    }
    m_grdDocumente->setEnabled(true);
    dsDocumente->open();
    dsDocumente->first();
}

void TfrmFactCIHolding::GenereazaDocumentFurnizor()
{
    if (!dsDocumente->isOpen() || !dsFirme->isOpen() || dsFirme->isEmpty())
        return;
    // Taken as a list before the loop, because setRecNo moves the current row.
    const QList<int> rows = m_grdDocumente->selectedDatasetRows();
    if (rows.isEmpty())
        return;
    const HoldingLogin login = holdingLogin();
    const QString schema = dsFirme->value(QStringLiteral("schema_name")).toString();
    const QString ipInterna = dsFirme->value(QStringLiteral("ip_adr_interna")).toString().trimmed();
    const QString ip = dsFirme->value(QStringLiteral("ip_adr")).toString().trimmed();
    db::Connection& conn = *core::dmYRK->pgConn;

    for (const int row : rows) {
        // Dataset rows count from 0 and record numbers from 1, so row 0 is record 1.
        dsDocumente->setRecNo(row + 1);
        db::Params p;
        p.set(QStringLiteral("pcine"), core::gEmitent)
            .set(QStringLiteral("pdatadoc"), dsDocumente->value(QStringLiteral("data_doc")), db::ParamType::Date)
            .set(QStringLiteral("ptipdoc"), dsDocumente->value(QStringLiteral("tip_doc")))
            .set(QStringLiteral("pnrdoc"), dsDocumente->value(QStringLiteral("nr_doc")))
            .set(QStringLiteral("pport"), core::gPort)
            .set(QStringLiteral("pdb"), schema)
            .set(QStringLiteral("pu"), login.user)
            .set(QStringLiteral("pp"), login.password);
        // The server reaches the other database at the address the program
        // uses, else at the group's internal address, else at its public one.
        QStringList adrese{core::gServer};
        if (!ipInterna.isEmpty()) {
            adrese << ipInterna;
            if (!ip.isEmpty())
                adrese << ip;
        }
        // Only pip changes between attempts, and the first call that succeeds ends them. A
        // database error at an address with another behind it is dropped, whatever its cause; at
        // the last address it is passed on. With three addresses the errors of the first two go
        // unreported, and a third failure ends the whole run. No transaction is opened around the
        // loop here, so documents generated earlier in the run are not rolled back by it.
        for (int i = 0; i < adrese.size(); ++i) {
            p.set(QStringLiteral("pip"), adrese.at(i));
            try {
                conn.exec(kGenerareSql, p);
                break;
            } catch (const db::DbError&) {
                if (i + 1 == adrese.size())
                    throw;
            }
        }
    }
    // Reached only when every selected document went through.
    ui::dialogs().information(QStringLiteral("OK"));
}

} // namespace yrk::documents::holding
