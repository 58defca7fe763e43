/*
 * Edits travel vouchers: the header dataset holds the list of vouchers from a start date on, and a
 * detail dataset holds the one row with hotel, dates and services. Inserting fills the defaults
 * and takes a number at once, while changes to the stay's dates recompute the nights. Cancelling
 * and printing each leave a date in the header, and the delete rule reads those dates to decide
 * what may still be removed. The start date is settled at the first reading and kept, so later
 * readings cover the same span.
 */
#include "addons/frmvoucher_turism.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/frmalegetipizat.h"
#include "core/globals.h"
#include "docbase/lookuptable.h"
#include "nomenclatures/chooser.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/grid/datagrid.h"
#include "platform/report/reportrun.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/services.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace yrk::addons {

using db::Dataset;
using db::ParamType;

namespace {

// The sort order matters beyond display: runShowSequence goes to the last row and takes it as the
// newest voucher. Rows of the same day are ordered by nr_doc, as the type is the same for all of
// them.
const char* const kSqlVoucherDoc =
    R"(select * from doc where tip_doc='VOUCHER' and data_doc >= :pDataS order by data_doc, tip_doc, nr_doc)";
const char* const kSqlVoucher =
    R"(select * from doc_voucher where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc)";
// The agency's licence comes from the own company; a voucher without a known
// country has no row here (and prints nothing).
const char* const kSqlViewVoucher = R"(
select doc.data_doc, doc.tip_doc, doc.nr_doc, doc.partener, doc.obs_txt, eu.nr_licenta_turism, eu.eu,
       doc_voucher.hotel, doc_voucher.localitate, doc_voucher.tara, tara.den_tara, doc_voucher.nume_prenume,
       doc_voucher.nr_persoane, doc_voucher.cazare, doc_voucher.masa, doc_voucher.data_sosire,
       doc_voucher.data_plecare, doc_voucher.nr_nopti, doc_voucher.transfer, doc_voucher.nr_zbor,
       doc_voucher.companie_aeriana, doc_voucher.nr_tururi, doc_voucher.nr_excursii, doc_voucher.alte_servicii
  from doc
  join eu on true
  join doc_voucher on doc_voucher.data_doc = doc.data_doc and doc_voucher.tip_doc = doc.tip_doc
                  and doc_voucher.nr_doc = doc.nr_doc
  join tara on doc_voucher.tara = tara.tara
 where doc.data_doc = :data_doc and doc.tip_doc = :tip_doc and doc.nr_doc = :nr_doc
)";

const QString kProiect = QStringLiteral("rpt_yrk\\Rv_Voucher_turism.rav");

// The detail's pickers: the nomenclature and what it brings.
const docbase::LookupTable& detailLookups()
{
    // Each key is a detail field, followed by the chooser to open and the field pairs it fills.
    // Picking a hotel also brings localitate and tara, which have no chooser of their own in the
    // detail boxes. The table is built on first use and shared by later calls; lookupHeader passes
    // it to runLookup.
    static const docbase::LookupTable t = {
        {QStringLiteral("hotel"),
         {QStringLiteral("TfrmVouch_hotel"), {{"hotel", "hotel"}, {"localitate", "localitate"}, {"tara", "tara"}}}},
        {QStringLiteral("cazare"), {QStringLiteral("TfrmVouch_cazare"), {{"cazare", "cazare"}}}},
        {QStringLiteral("masa"), {QStringLiteral("TfrmVouch_masa"), {{"masa", "masa"}}}},
        {QStringLiteral("transfer"), {QStringLiteral("TfrmVouch_transfer"), {{"transfer", "transfer"}}}},
        {QStringLiteral("companie_aeriana"),
         {QStringLiteral("TfrmVouch_companie_aeriana"), {{"companie_aeriana", "companie_aeriana"}}}},
    };
    return t;
}

// Only null counts as unset. The delete and cancel rules use this on date fields, where a null
// means that the event has not happened.
bool isSet(const Dataset& ds, const char* field)
{
    return !ds.field(QString::fromLatin1(field)).isNull();
}

} // namespace

docbase::EditorSpec TfrmVoucher_turism::description()
{
    docbase::EditorSpec s;
    s.className = QStringLiteral("TfrmVoucher_turism");
    s.caption = QStringLiteral("Vouchere Turism");
    s.tipDoc = QStringLiteral("VOUCHER");
    s.headerSql = QString::fromLatin1(kSqlVoucherDoc);
    s.positionsSql = QString::fromLatin1(kSqlVoucher);
    s.positionsTable = QStringLiteral("doc_voucher");
    s.searchListClass = QStringLiteral("TfrmVoucher_turism_Cauta");
    s.actionGuardText = QStringLiteral("Apasati Commit sau RollBack..");
    s.buttons = {{QStringLiteral("Cautare")}, {QStringLiteral("Anulare")}};
    s.positionButtons = {{QStringLiteral("PrintVoucher")}};
    // two blanks before "din"
    s.counterJoin = QStringLiteral("  din ");
    return s;
}

TfrmVoucher_turism::TfrmVoucher_turism(QWidget* parent) : DocumentEditorForm(description(), parent)
{
    // The newest window takes over the global pointer, which is why the destructor checks it
    // before clearing.
    frmVoucher_turism = this;
    db::Connection* conn = core::dmYRK ? core::dmYRK->pgConn : nullptr;
    // Another name for the base class's positions dataset, not a second one: closing or editing
    // either name acts on the same rows.
    dsDoc_voucher = dsDocPoz;
    dsDoc_voucher->setObjectName(QStringLiteral("dsDoc_voucher"));
    // one detail row per voucher, keyed as its voucher
    dsDoc_voucher->setUpdateTable(QStringLiteral("doc_voucher"),
                                  {QStringLiteral("data_doc"), QStringLiteral("tip_doc"), QStringLiteral("nr_doc")});
    dsView_voucher = db::newDataset(conn, this, "dsView_voucher", QString::fromLatin1(kSqlViewVoucher), true);
    // Declared as a date while still null, so the parameter has a type before openDocument gives
    // it the real start day.
    dsDoc->setParam(QStringLiteral("pDataS"), QVariant(), ParamType::Date);
    dsDoc->onNewRecord = [this](Dataset& ds) { onNewVoucher(ds); };
    // Blanks alone count as a missing client. The throw stops the post, and this applies also to
    // the posts made by anulare and printVoucher, not just to those the user asks for.
    dsDoc->beforePost = [](Dataset& ds) {
        if (ds.field(QStringLiteral("partener")).asString().trimmed().isEmpty())
            throw db::UserError(QStringLiteral("completati client !"));
    };
    // Two separate rules. A printed voucher is kept only if it was issued on the computer: with
    // da_nu_emis_calculator false, a filled data_listare does not block deletion. A cancelled
    // voucher is kept in either case.
    dsDoc->beforeDelete = [](Dataset& ds) {
        if (ds.field(QStringLiteral("da_nu_emis_calculator")).asBool() && isSet(ds, "data_listare"))
            throw db::UserError(QStringLiteral("Nu se pot sterge Vouchere pe Calculator si Listate "));
        if (isSet(ds, "data_anulare"))
            throw db::UserError(QStringLiteral("Nu se pot sterge Vouchere Anulate"));
    };
    // The handlers are attached at each opening, to the fields found then; a field that is absent
    // is skipped. Both dates lead to the same calculation, which writes nr_nopti, a field without
    // a handler here, so the change does not set off another round.
    connect(dsDoc_voucher, &Dataset::opened, this, [this] {
        for (const char* f : {"data_sosire", "data_plecare"})
            if (db::Field* field = dsDoc_voucher->findField(QString::fromLatin1(f)))
                field->onChange = [this](db::Field&) { calculeazaNopti(); };
    });

    addLocalAction(QStringLiteral("Anulare"), [this] { anulare(); });
    addLocalAction(QStringLiteral("PrintVoucher"), [this] { printVoucher(); });
    buildUi();
    useListNavigation();

    // The detail is one record, edited in boxes: the positions grid stays out of sight.
    gridPoz->hide();
    auto* detail = new QGroupBox(QStringLiteral("Voucher"), this);
    detail->setObjectName(QStringLiteral("grpVoucher"));
    auto* g = new QGridLayout(detail);
    navVoucher = new ui::RecordNavigator(dsDoc_voucher, detail);
    navVoucher->setObjectName(QStringLiteral("navVoucher"));
    g->addWidget(navVoucher, 0, 0, 1, 6);
    struct Box {
        const char* caption;
        const char* field;
        const char* chooser;
    };
    const Box boxes[] = {
        {"HOTEL", "hotel", "TfrmVouch_hotel"}, {"CITY-RESORT", "localitate", nullptr},
        {"COUNTRY", "tara", nullptr},          {"ACCOMODATION", "cazare", "TfrmVouch_cazare"},
        {"BOARD", "masa", "TfrmVouch_masa"},   {"TRANSFERS", "transfer", "TfrmVouch_transfer"},
        {"ARRIVAL", "data_sosire", nullptr},   {"DEPARTURE", "data_plecare", nullptr},
        {"NIGHTS", "nr_nopti", nullptr},       {"NAME", "nume_prenume", nullptr},
        {"PAX No", "nr_persoane", nullptr},    {"AIRLINE", "companie_aeriana", "TfrmVouch_companie_aeriana"},
        {"FLIGHT No", "nr_zbor", nullptr},     {"CITY TOURS", "nr_tururi", nullptr},
        {"EXCURSION", "nr_excursii", nullptr}, {"OTHER SERVICES", "alte_servicii", nullptr}};
    int i = 0;
    for (const Box& b : boxes) {
        // Three caption and box pairs fill a row of six grid columns, and row 0 belongs to the
        // navigator. For BOARD, i is 4: row 1 + 4/3 = 2, caption in column 4%3*2 = 2, box in
        // column 3.
        const int row = 1 + i / 3;
        const int column = (i % 3) * 2;
        const QString caption = QString::fromLatin1(b.caption);
        g->addWidget(new QLabel(caption, detail), row, column);
        QWidget* w = box(caption, QString::fromLatin1(b.field), b.chooser ? QString::fromLatin1(b.chooser) : QString(),
                         false, dsDoc_voucher, QString());
        // alte_servicii is the sixteenth entry, i = 15, so it starts row 6 at column 0 and its box
        // can span columns 1 to 5. Moved to another place in a row, the span of five would run
        // past the six columns.
        g->addWidget(w, row, column + 1, 1, b.field == QLatin1String("alte_servicii") ? 5 : 1);
        ++i;
    }
    if (auto* l = qobject_cast<QVBoxLayout*>(layout())) {
        // the print button under the detail, the room left below both
        l->insertWidget(l->count() - 1, detail);
        l->setStretch(l->count() - 1, 0);
        l->addStretch(1);
    }
    // Room for four digits on both sides, with the same two blanks as counterJoin, so the label
    // keeps its minimum width while the numbers change.
    lblInregistrare->setMinimumWidth(
        lblInregistrare->fontMetrics().horizontalAdvance(QStringLiteral("Inreg.0000  din 0000")));
    updateActionStates();
}

TfrmVoucher_turism::~TfrmVoucher_turism()
{
    if (frmVoucher_turism == this)
        frmVoucher_turism = nullptr;
}

void TfrmVoucher_turism::buildHeader()
{
    auto* g = new QGridLayout(pnlAntet);
    g->addWidget(navAntet, 0, 0, 1, 6);
    struct Box {
        const char* caption;
        const char* field;
        const char* chooser;
        bool readOnly;
    };
    const Box boxes[] = {{"Data", "data_doc", nullptr, false},
                         {"TipDoc", "tip_doc", nullptr, true},
                         {"Numar", "nr_doc", nullptr, false},
                         {"Furnizor", "partener", "TfrmPartener", false},
                         {"Emitent", "emitent", nullptr, true},
                         {"Operator", "operator", nullptr, true},
                         {"PunctLucru", "eu_punct_lucru", nullptr, true},
                         {"DataListare", "data_listare", nullptr, true},
                         {"DataAnulare", "data_anulare", nullptr, true},
                         {"Observatii", "obs_txt", nullptr, false}};
    int i = 0;
    for (const Box& b : boxes) {
        // The same three-pair layout as the detail boxes. obs_txt comes tenth, i = 9, and so opens
        // row 4, which lets its box span the remaining five columns. Adding or moving an entry has
        // to keep it first in its row.
        const int row = 1 + i / 3;
        const int column = (i % 3) * 2;
        auto* label = new QLabel(QString::fromLatin1(b.caption), pnlAntet);
        g->addWidget(label, row, column);
        QWidget* w = box(QString::fromLatin1(b.caption), QString::fromLatin1(b.field),
                         b.chooser ? QString::fromLatin1(b.chooser) : QString(), b.readOnly);
        g->addWidget(w, row, column + 1, 1, b.field == QLatin1String("obs_txt") ? 5 : 1);
        if (b.field == QLatin1String("data_anulare")) {
            lblDataAnulare = label;
            // a cancelled voucher shows it at a glance
            label->setStyleSheet(QStringLiteral("color: red"));
            w->setStyleSheet(QStringLiteral("color: red"));
        }
        ++i;
    }
    // Rounds up to the first row free after the boxes. With ten entries i ends at 10, and 1 + 12/3
    // gives row 5, just under obs_txt in row 4.
    const int row = 1 + (i + 2) / 3;
    auto* flags = new QHBoxLayout;
    auto* emis =
        new ui::DbCheckBox(dsDoc, QStringLiteral("da_nu_emis_calculator"), QStringLiteral("EmisCalculator"), pnlAntet);
    emis->setObjectName(QStringLiteral("chkEmisCalculator"));
    auto* factura = new ui::DbCheckBox(dsDoc, QStringLiteral("da_nu_dvi"), QStringLiteral("CuFacturaClient"), pnlAntet);
    factura->setObjectName(QStringLiteral("chkCuFacturaClient"));
    flags->addWidget(emis);
    flags->addWidget(factura);
    flags->addStretch(1);
    g->addLayout(flags, row, 0, 1, 6);
}

// The list is read once, from the day the issuer's span of documents shown
// reaches back to; every showing then starts on the newest voucher.
void TfrmVoucher_turism::runShowSequence()
{
    // one action: the list, when read, and the newest voucher's detail
    const db::Connection::ActionScope action(dsDoc->connection());
    if (!dsDoc->isOpen())
        reopenDocument();
    // The move comes before the detail is read, so the detail belongs to the newest voucher and
    // not to the row that was current before. The button states and the counter follow last
    // because they describe the final position.
    dsDoc->last();
    docbase::openOrRefresh(dsDoc_voucher);
    updateActionStates();
    updateInregistrare();
}

std::optional<db::Params> TfrmVoucher_turism::showingListParams()
{
    // Works on a copy of the list's parameters and replaces only the start day. Neither dsDoc nor
    // m_dataS changes, so asking for the parameters does not fix the start date; openDocument does
    // that.
    db::Params list = dsDoc->params();
    list.set(QStringLiteral("pDataS"), listStart(), ParamType::Date);
    return list;
}

QDate TfrmVoucher_turism::listStart() const
{
    // With gNrZilePrezentareDoc at 30 and today 31 March, a first reading starts on 1 March. Once
    // m_dataS is valid, neither a new day nor a changed setting moves the start.
    return m_dataS.isValid() ? m_dataS : ui::clock().today().addDays(-core::gNrZilePrezentareDoc);
}

void TfrmVoucher_turism::openDocument()
{
    // Stored before the query runs, so every later call of listStart returns this day. The detail
    // closes before its header and opens after it, because its query needs the key of a voucher in
    // the list.
    m_dataS = listStart();
    dsDoc_voucher->close();
    dsDoc->close();
    dsDoc->setParam(QStringLiteral("pDataS"), m_dataS, ParamType::Date);
    dsDoc->open();
    dsDoc_voucher->open();
}

void TfrmVoucher_turism::onNewVoucher(Dataset& ds)
{
    // The clock is read once: the time stamp, the document date and the date handed to the
    // numbering agree even if midnight passes while the record is being filled.
    const QDateTime now = ui::clock().now();
    ds.setValue(QStringLiteral("data_crono"), now);
    ds.setValue(QStringLiteral("tip_doc"), QStringLiteral("VOUCHER"));
    ds.setValue(QStringLiteral("moneda"), QStringLiteral("Lei"));
    ds.setValue(QStringLiteral("da_nu_emis_calculator"), true);
    ds.setValue(QStringLiteral("emitent"), core::gEmitent);
    // The operator starts as the issuer, and both boxes are read-only in the header, so these
    // values are not typed over there.
    ds.setValue(QStringLiteral("operator"), core::gEmitent);
    ds.setValue(QStringLiteral("data_doc"), now.date());
    ds.setValue(QStringLiteral("eu_punct_lucru"), core::gPunctLucru);
    ds.setValue(QStringLiteral("da_nu_contare"), false);
    ds.setValue(QStringLiteral("da_nu_dvi"), true);
    // Numbered at once, in the series of the type and issuer alone: a
    // voucher belongs to no warehouse.
    ds.setValue(QStringLiteral("nr_doc"),
                core::dmYRK->nextDocumentNumber(QStringLiteral("VOUCHER"), core::gEmitent, QString(), now.date()));
}

void TfrmVoucher_turism::calculeazaNopti()
{
    Dataset& d = *dsDoc_voucher;
    // Outside edit mode nothing is written: a field change that does not come from an edit must
    // not alter the stored nights.
    if (!d.isEditing())
        return;
    // Both dates are needed. While one is still empty, as after typing only the arrival, the
    // nights keep their value, and the change of the other date brings the calculation back here.
    const QDate sosire = d.field(QStringLiteral("data_sosire")).asDate();
    const QDate plecare = d.field(QStringLiteral("data_plecare")).asDate();
    // A departure before the arrival is a typing slip: the nights stay as they are.
    if (!sosire.isValid() || !plecare.isValid() || plecare < sosire)
        return;
    // Counts nights, not days: arrival on 10 May and departure on 17 May give 7. Equal dates pass
    // the check above and give 0.
    d.setValue(QStringLiteral("nr_nopti"), int(sosire.daysTo(plecare)));
}

void TfrmVoucher_turism::anulare()
{
    // A negative row means that no voucher is current, for example in an empty list.
    if (!dsDoc->isOpen() || dsDoc->currentRow() < 0)
        return;
    if (!ui::dialogs().question(
            QStringLiteral("Aceasta functie este ireversibila! Sunteti sigur ca doriti anularea facturii?")))
        return;
    if (isSet(*dsDoc, "data_anulare")) {
        ui::dialogs().information(QStringLiteral("Documentul este deja anulat..."));
        return;
    }
    // Cancelling keeps the voucher and its detail and writes only the date. From then on that date
    // makes beforeDelete refuse the voucher and stops a second cancellation, so the first date
    // stands.
    dsDoc->edit();
    dsDoc->setValue(QStringLiteral("data_anulare"), ui::clock().today());
    dsDoc->post();
}

void TfrmVoucher_turism::printVoucher()
{
    if (!dsDoc->isOpen() || dsDoc->currentRow() < 0)
        return;
    // Comes before the key is taken and the view is opened. The view reads the stored rows from
    // the database, so values still pending in the boxes would be missing from the print-out.
    guardEdits();
    const docbase::DocumentKey key = context().key();
    // Closed first, so that the opening below runs the query with this voucher's key instead of
    // keeping the rows of the one printed before.
    dsView_voucher->close();
    dsView_voucher->setParam(QStringLiteral("data_doc"), key.dataDoc, ParamType::Date);
    dsView_voucher->setParam(QStringLiteral("tip_doc"), key.tipDoc, ParamType::Text);
    dsView_voucher->setParam(QStringLiteral("nr_doc"), key.nrDoc, ParamType::Text);
    dsView_voucher->open();
    // A voucher whose country is not known has no row to print: nothing is
    // printed, so it is not marked printed either.
    if (dsView_voucher->isEmpty())
        return;

    report::ReportRun run(kProiect);
    run.setDataConnection(QStringLiteral("RvDSCVoucher"), dsView_voucher);
    if (!core::printByTemplateCount(QStringLiteral("VOUCHER"), false, run, QStringLiteral("STANDARD"),
                                    {key.dataDoc, key.tipDoc, key.nrDoc}))
        return;
    // Printed only once a layout ran: the delete rule counts on this date.
    dsDoc->edit();
    // A repeated print overwrites the date, so the field holds the day of the latest successful
    // print. This post goes through the client check in beforePost like any other.
    dsDoc->setValue(QStringLiteral("data_listare"), ui::clock().today());
    dsDoc->post();
}

void TfrmVoucher_turism::lookupHeader(const QString& field)
{
    // One entry point serves the header and the detail. The client is handled here and written to
    // dsDoc; the remaining fields go to the detail's lookup table.
    if (field == QLatin1String("partener")) {
        const auto chosen = nomenclatures::choose(QStringLiteral("TfrmPartener"),
                                                  {{QStringLiteral("lblSourceForm"), QStringLiteral("furnizor")}});
        // Leaving on a cancelled choice comes before edit(), so opening and closing the chooser
        // does not put the voucher into edit mode.
        if (!chosen)
            return;
        const QVariant partener = chosen->value(QStringLiteral("partener"));
        // A voucher already being inserted or changed stays in that state, with its pending
        // values. The chosen client is not posted here, so it still has to be saved with the rest.
        if (!dsDoc->isEditing())
            dsDoc->edit();
        if (!partener.isNull())
            dsDoc->setValue(QStringLiteral("partener"), partener);
        return;
    }
    // The detail pickers write into the detail row, so they do nothing until that dataset is open.
    if (!dsDoc_voucher->isOpen())
        return;
    docbase::runLookup(detailLookups(), field, *dsDoc_voucher);
}

} // namespace yrk::addons
