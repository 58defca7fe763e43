/*
 * Copies the positions of a chosen order onto the current document and then has the order closed.
 * The caller sets vDataDoc, vTipDoc and vNrDoc, which name the receiving document, before
 * GenereazaPozitiiFactura runs. The order is read over the management connection; its positions go
 * through the work table temp_cmd_f into doc_poz over pgConn, in one transaction that also writes
 * a doc_creare row linking the two documents. The closing follows the commit and can fail on its
 * own; the doc_creare row then tells a repeated run to close the order and copy nothing.
 */
#include "frmholdingcmd_f.h"

#include "core/dmyrk.h"
#include "core/globals.h"
#include "core/traducere.h"
#include "holdinggroup.h"
#include "platform/db/connection.h"
#include "platform/db/errortext.h"
#include "platform/grid/columntraits.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/services.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace yrk::documents::holding {

namespace {

// The server function returns a row per position, repeating the order's fields; distinct folds
// them, so an order of three positions is listed once.
const QString kComenziSql = QStringLiteral(R"(
select distinct firma, data_doc, tip_doc, nr_doc, partener, transport_nr
  from o_holding_cmd_f(:pGlSchema)
 order by partener, nr_doc
)");

const QString kPozitiiComandaSql = QStringLiteral(R"(
select *
  from o_holding_cmd_f(:pGlSchema)
 where firma = :pFirma and data_doc = :pDataDoc and tip_doc = :pTipDoc and nr_doc = :pNrDoc
 order by scv
)");

// An ordinary table despite its name, so its contents remain after the commit until the next run
// drops it. The primary key on scv makes a repeated position number fail the insert instead of
// copying a position twice.
const QString kCreareTempCmdF = QStringLiteral(R"(
create table temp_cmd_f (
    firma varchar(50), data_doc date, tip_doc varchar(7), nr_doc varchar(15), transport_nr varchar(25),
    partener varchar(100), data_doc_baza date, tip_doc_baza varchar(7), nr_doc_baza varchar(15),
    scv integer constraint temp_cmd_f_pkey primary key, articol varchar(200), detaliu_articol varchar(100),
    um varchar(4), cant double precision, pret double precision, proc_tva double precision,
    ada_nu_stocabil boolean, aum varchar(4), aproc_tva float8, amoneda varchar(3), acod_bare varchar(20),
    agrupa_articol varchar(30), aproducator varchar(100)
)
)");

const QString kInsertTempCmdF = QStringLiteral(R"(
insert into temp_cmd_f (firma, data_doc, tip_doc, nr_doc, transport_nr, partener, data_doc_baza, tip_doc_baza,
                        nr_doc_baza, scv, articol, detaliu_articol, um, cant, pret, proc_tva, ada_nu_stocabil, aum,
                        aproc_tva, amoneda, acod_bare, agrupa_articol, aproducator)
values (:firma, :data_doc, :tip_doc, :nr_doc, :transport_nr, :partener, :data_doc_baza, :tip_doc_baza,
        :nr_doc_baza, :scv, :articol, :detaliu_articol, :um, :cant, :pret, :proc_tva, :ada_nu_stocabil, :aum,
        :aproc_tva, :amoneda, :acod_bare, :agrupa_articol, :aproducator)
)");

// Turns the work rows into positions of the receiving document. The tax rate is worked out by the
// server from the order's rate, the dates of both documents and the article's tax group. The join
// on true gives each position the accounts of the regula_contare_articol row: with no such row the
// positions are still inserted, with null accounts, and a second row would yield each position
// twice.
const QString kInsertPozitii = QStringLiteral(R"(
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, detaliu_articol, um, cant, pret, proc_tva, conts, conta)
select :pDataDoc, :pTipDoc, :pNrDoc, t.scv, t.articol, t.detaliu_articol, t.um, t.cant, t.pret,
       o_cota_tva_preluata(t.proc_tva, t.data_doc, :pDataDoc, o_grupa_tva_articol(t.articol)), r.conts_cump, r.conta_cump
  from temp_cmd_f t
  left join regula_contare_articol r on true
 order by t.scv
)");

// This link is what GenereazaPozitiiFactura looks up to see that an order has already been copied.
const QString kInsertDocCreare = QStringLiteral(R"(
insert into doc_creare (data_doc, tip_doc, nr_doc, data_doc_sursa, tip_doc_sursa, nr_doc_sursa)
values (:pDataDoc, :pTipDoc, :pNrDoc, :pDataDocSursa, :pTipDocSursa, :pNrDocSursa)
)");

// The copied fields of an order position, in the order of the work table.
const QStringList kCampuriPozitie = {QStringLiteral("firma"),
                                     QStringLiteral("data_doc"),
                                     QStringLiteral("tip_doc"),
                                     QStringLiteral("nr_doc"),
                                     QStringLiteral("transport_nr"),
                                     QStringLiteral("partener"),
                                     QStringLiteral("data_doc_baza"),
                                     QStringLiteral("tip_doc_baza"),
                                     QStringLiteral("nr_doc_baza"),
                                     QStringLiteral("articol"),
                                     QStringLiteral("detaliu_articol"),
                                     QStringLiteral("um"),
                                     QStringLiteral("cant"),
                                     QStringLiteral("pret"),
                                     QStringLiteral("proc_tva"),
                                     QStringLiteral("ada_nu_stocabil"),
                                     QStringLiteral("aum"),
                                     QStringLiteral("aproc_tva"),
                                     QStringLiteral("amoneda"),
                                     QStringLiteral("acod_bare"),
                                     QStringLiteral("agrupa_articol"),
                                     QStringLiteral("aproducator")};

} // namespace

TfrmHoldingCmd_F::TfrmHoldingCmd_F(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmHoldingCmd_F"));
    setWindowTitle(QStringLiteral("Comenzi Holding"));
    dsHoldingCmd = new db::Dataset(core::dmYRK ? core::dmYRK->pgConnMgm : nullptr, this);
    dsHoldingCmd->setObjectName(QStringLiteral("dsHoldingCmd"));
    dsHoldingCmd->setSql(kComenziSql);
    dsHoldingCmd->setReadOnly(true);

    auto* l = new QVBoxLayout(this);
    m_grid = new grid::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("grdHoldingCmd"));
    grid::GridDescription d;
    d.columns = {grid::column("partener", "Partener"),
                 grid::column("data_doc", "DataDoc"),
                 grid::column("tip_doc", "TipDoc", {.visible = false}),
                 grid::column("nr_doc", "NrDoc"),
                 grid::column("transport_nr", "TransportNr"),
                 grid::column("firma", "Firma")};
    d.options.editable = false;
    d.options.appendAllowed = false;
    d.options.deleteAllowed = false;
    d.options.incrementalSearch = true;
    m_grid->setDataset(dsHoldingCmd);
    m_grid->setup(d);
    l->addWidget(m_grid);
    btnGenereaza = reportedButton(this, QStringLiteral("GenereazaPozitiiFactura"), "btnGenereazaPozitiiFactura",
                                  [this] { GenereazaPozitiiFactura(); });
    l->addWidget(btnGenereaza);
}

void TfrmHoldingCmd_F::formShow()
{
    dsHoldingCmd->close();
    dsHoldingCmd->setParam(QStringLiteral("pGlSchema"), core::gBazaDate, db::ParamType::Text);
    dsHoldingCmd->open();
}

void TfrmHoldingCmd_F::formActivate()
{
    core::traducereLaActivare(this);
}

void TfrmHoldingCmd_F::formClose()
{
    dsHoldingCmd->close();
}

// Returns the number of positions copied, or 0 when the order had been copied earlier and was only
// closed now. A failure is thrown, so closeDone is not reached and the form stays open.
int TfrmHoldingCmd_F::GenereazaPozitiiFactura()
{
    if (!dsHoldingCmd->isOpen() || dsHoldingCmd->isEmpty())
        throw db::UserError(QStringLiteral("Nu exista nicio comanda din holding de generat."));
    if (!vDataDoc.isValid() || vTipDoc.isEmpty() || vNrDoc.isEmpty())
        throw db::UserError(QStringLiteral("Nu exista factura curenta."));

    const QString firma = dsHoldingCmd->value(QStringLiteral("firma")).toString();
    const QDate dataCmd = dsHoldingCmd->value(QStringLiteral("data_doc")).toDate();
    const QString tipCmd = dsHoldingCmd->value(QStringLiteral("tip_doc")).toString();
    const QString nrCmd = dsHoldingCmd->value(QStringLiteral("nr_doc")).toString();

    db::Connection& mgm = mgmConnection();
    const db::Result pozitii =
        mgm.exec(kPozitiiComandaSql, db::Params()
                                         .set(QStringLiteral("pGlSchema"), core::gBazaDate)
                                         .set(QStringLiteral("pFirma"), firma)
                                         .set(QStringLiteral("pDataDoc"), dataCmd, db::ParamType::Date)
                                         .set(QStringLiteral("pTipDoc"), tipCmd)
                                         .set(QStringLiteral("pNrDoc"), nrCmd));
    const int n = pozitii.rowCount();
    // The list can be older than this query, and an order closed since then has no positions left
    // to read. Nothing has been written yet at this point.
    if (n == 0)
        throw db::UserError(QStringLiteral("Comanda %1 a firmei %2 nu mai este deschisa.").arg(nrCmd, firma));

    const db::Params factura = db::Params()
                                   .set(QStringLiteral("pDataDoc"), vDataDoc, db::ParamType::Date)
                                   .set(QStringLiteral("pTipDoc"), vTipDoc)
                                   .set(QStringLiteral("pNrDoc"), vNrDoc);
    db::Params sursa;
    sursa.set(QStringLiteral("pDataDocSursa"), dataCmd, db::ParamType::Date)
        .set(QStringLiteral("pTipDocSursa"), tipCmd)
        .set(QStringLiteral("pNrDocSursa"), nrCmd);
    db::Connection& conn = *core::dmYRK->pgConn;

    // An order whose positions reached a document here while its closing
    // failed is still offered: it is closed now and generated no second time.
    const db::Result generata = conn.exec(QStringLiteral(R"(
select data_doc, tip_doc, nr_doc from doc_creare
 where data_doc_sursa = :pDataDocSursa and tip_doc_sursa = :pTipDocSursa and nr_doc_sursa = :pNrDocSursa
 order by data_doc, tip_doc, nr_doc
 limit 1
)"),
                                          sursa);
    // The search goes by the source order alone, so the document found may be another than the
    // current one. Its type, number and date go into the message, for example FactFI 123 din
    // 05.03.2024.
    if (generata.rowCount() > 0) {
        const QString doc =
            QStringLiteral("%1 %2 din %3")
                .arg(generata.value(0, QStringLiteral("tip_doc")).toString(),
                     generata.value(0, QStringLiteral("nr_doc")).toString(),
                     generata.value(0, QStringLiteral("data_doc")).toDate().toString(QStringLiteral("dd.MM.yyyy")));
        inchideComanda(firma, dataCmd, tipCmd, nrCmd, doc);
        ui::dialogs().information(QStringLiteral("Pozitiile comenzii %1 erau deja generate pe documentul %2. Nu s-a "
                                                 "generat nimic; comanda s-a inchis acum in baza firmei %3.")
                                      .arg(nrCmd, doc, firma));
        closeDone();
        return 0;
    }

    {
        // Work table, master data, positions and link stand or fall together.
        db::Transaction tx(conn);
        // Removes what the previous run left. Dropping and creating tables is transactional in
        // PostgreSQL, so a failure further on undoes these two steps as well.
        conn.execRaw(QStringLiteral("drop table if exists temp_cmd_f"));
        conn.execRaw(kCreareTempCmdF);
        // The highest position number already on the receiving document, or 0 when it has none.
        // The order's numbers are added to it: with 7 on the invoice, order positions 1 to 3
        // become 8 to 10 and collide with nothing.
        const int scvMax = conn.scalar(QStringLiteral(R"(
select coalesce(max(scv), 0) from doc_poz where data_doc = :pDataDoc and tip_doc = :pTipDoc and nr_doc = :pNrDoc
)"),
                                       factura)
                               .toInt();
        for (int row = 0; row < n; ++row) {
            db::Params p;
            for (const QString& f : kCampuriPozitie)
                p.set(f, pozitii.value(row, f));
            // The one field not copied as it stands, which is why kCampuriPozitie leaves it out.
            p.set(QStringLiteral("scv"), scvMax + pozitii.value(row, QStringLiteral("scv")).toInt(),
                  db::ParamType::Int4);
            conn.exec(kInsertTempCmdF, p);
        }
        // The function gets the work table by name, so the rows must be in it by now. It has to
        // come before the insert into doc_poz, which names the articles and asks for their tax
        // group.
        conn.execRaw(QStringLiteral("select o_holding_completare_nomenclatoare('temp_cmd_f')"));
        conn.exec(kInsertPozitii, factura);
        db::Params link = factura;
        link.set(QStringLiteral("pDataDocSursa"), dataCmd, db::ParamType::Date)
            .set(QStringLiteral("pTipDocSursa"), tipCmd)
            .set(QStringLiteral("pNrDocSursa"), nrCmd);
        conn.exec(kInsertDocCreare, link);
        // An exception before this line leaves the transaction uncommitted, and the document keeps
        // the positions it had.
        tx.commit();
    }

    // Comes after the commit because it runs over another connection and cannot be part of that
    // transaction. Closing first could leave an order closed with its positions nowhere; this way
    // the worst case is an order still offered, which the check above settles.
    inchideComanda(firma, dataCmd, tipCmd, nrCmd, QStringLiteral("factura"));

    ui::dialogs().information(QStringLiteral("NumarPozitiiGenerate=") + QString::number(n));
    closeDone();
    return n;
}

// A modal form reports Ok to its caller; a form shown on its own has nobody waiting for a result
// and just closes.
void TfrmHoldingCmd_F::closeDone()
{
    if (isModal())
        setModalResult(ui::ModalResult::Ok);
    else
        close();
}

// Turns a database error into a message saying that the positions are in place and only the
// closing failed, with the reason at the end. The document argument is ready text for that
// message: type, number and date of an earlier document, or the word factura for the current one.
void TfrmHoldingCmd_F::inchideComanda(const QString& firma, const QDate& data, const QString& tip, const QString& nr,
                                      const QString& document)
{
    try {
        mgmConnection().exec(QStringLiteral("select o_holding_cmd_f_inchidere(:p_firma, :p_data, :p_tip, :p_nr)"),
                             db::Params()
                                 .set(QStringLiteral("p_firma"), firma)
                                 .set(QStringLiteral("p_data"), data, db::ParamType::Date)
                                 .set(QStringLiteral("p_tip"), tip)
                                 .set(QStringLiteral("p_nr"), nr));
    } catch (const db::DbError& e) {
        throw db::UserError(QStringLiteral("Pozitiile comenzii %1 au fost generate pe %2, dar comanda nu s-a "
                                           "inchis in baza firmei %3: %4")
                                .arg(nr, document, firma, db::userMessage(e)));
    }
}

} // namespace yrk::documents::holding
