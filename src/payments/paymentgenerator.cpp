/*
 * Builds and runs the dialogs that pay or settle a commercial document by writing a financial
 * document in doc and its link in doc_fin. PaymentGenerator holds the common path: setFromInvoice
 * takes the key and currency, formShow reads the figures and calls prepare, and the button runs
 * genereaza, which asks refusal, then rows, then write. Derived forms list their boxes as data,
 * reach them by name and override those steps. setFromInvoice must come before the showing.
 * TfrmDIV_PLdinDocCom and its twin stand apart and leave the writing to a server function.
 */
#include "paymentgenerator.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/globals.h"
#include "core/pg.h"
#include "core/traducere.h"
#include "docbase/documentevents.h"
#include "nomenclatures/chooser.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/errortext.h"
#include "platform/ui/datebox.h"
#include "platform/ui/services.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <optional>

namespace yrk::payments {

namespace {

// Compared letter for letter with the currency fields: any other spelling would be treated as a
// foreign currency and looked up in curs.
const QString kLeiGenerator = QStringLiteral("Lei");

} // namespace

// ---------------------------------------------------------------- the shape

PaymentGenerator::PaymentGenerator(const GeneratorDescription& description, QWidget* parent) : ui::Form(parent)
{
    // The form is built from the description alone. Each box becomes a widget whose name is both
    // its object name and its key in m_boxes, and the generate button ends the layout.
    setWindowTitle(description.title);
    auto* layout = new QFormLayout(this);
    for (const GeneratorBox& b : description.boxes) {
        QWidget* w = nullptr;
        switch (b.kind) {
        case BoxKind::Date: {
            w = new ui::DateBox(this);
            break;
        }
        case BoxKind::Check:
            w = new QCheckBox(b.caption, this);
            break;
        case BoxKind::Text:
        case BoxKind::ReadOnlyText:
        case BoxKind::Chooser: {
            auto* e = new QLineEdit(this);
            // A Chooser box can also be typed in; only ReadOnlyText starts locked. Forms that
            // accept nothing but a pick lock the box in their own constructor.
            e->setReadOnly(b.kind == BoxKind::ReadOnlyText);
            w = e;
            break;
        }
        }
        w->setObjectName(b.name);
        m_boxes.insert(b.name, w);
        if (b.kind == BoxKind::Chooser) {
            auto* row = new QHBoxLayout;
            row->addWidget(w);
            auto* dots = new QPushButton(QStringLiteral("..."), this);
            dots->setObjectName(b.name + QStringLiteral("_btn"));
            // Copied for the lambda, because the description is a temporary that is gone once the
            // form is built.
            const QString name = b.name;
            // onChooser() may throw, and Qt does not support exceptions that leave a slot, hence
            // the wrapper.
            connect(dots, &QPushButton::clicked, this, [this, name] { core::runReported([&] { onChooser(name); }); });
            row->addWidget(dots);
            layout->addRow(b.caption, row);
        } else if (b.kind == BoxKind::Check) {
            // A check box shows its caption itself, so its row gets no label.
            layout->addRow(w);
        } else {
            layout->addRow(b.caption, w);
        }
    }
    btnGenereaza = new QPushButton(description.buttonCaption, this);
    btnGenereaza->setObjectName(QStringLiteral("btnGenereaza"));
    btnGenereaza->setDefault(true);
    connect(btnGenereaza, &QPushButton::clicked, this, [this] { core::runReported([this] { genereaza(); }); });
    layout->addRow(btnGenereaza);
}

// Gives null for an unknown name and for a box of another kind. Ask only for names that the form's
// own list holds as a text, read-only or chooser box; date() and check() follow the same rule.
QLineEdit* PaymentGenerator::text(const QString& name) const
{
    return qobject_cast<QLineEdit*>(m_boxes.value(name));
}

QDateEdit* PaymentGenerator::date(const QString& name) const
{
    return qobject_cast<QDateEdit*>(m_boxes.value(name));
}

QCheckBox* PaymentGenerator::check(const QString& name) const
{
    return qobject_cast<QCheckBox*>(m_boxes.value(name));
}

// Copies what the form needs from the header's current row. A text field that the header lacks
// gives an empty string, so headers with fewer columns can be used too.
void PaymentGenerator::setFromInvoice(const db::Dataset& header)
{
    auto str = [&](const char* n) {
        const db::Field* f = header.findField(QString::fromLatin1(n));
        return f ? f->asString() : QString();
    };
    vDataDoc = header.field(QStringLiteral("data_doc")).asDate();
    vTipDoc = str("tip_doc");
    vNrDoc = str("nr_doc");
    vPartener = str("partener");
    vMoneda = str("moneda");
    const db::Field* curs = header.findField(QStringLiteral("curs"));
    // A missing or null rate counts as 1, which leaves amounts unchanged where
    // valoareInMonedaFacturii() divides by it.
    vCurs = curs && !curs->isNull() ? curs->asDouble() : 1;
    vJurnal = str("jurnal");
    vMagSursa = str("magazie_sursa");
    // Only the address is kept, for formShow() to read the figures from; the header must live
    // until then.
    m_invoice = &header;
}

QString PaymentGenerator::descriereFactura() const
{
    // The day is written in a fixed form, whatever the workstation's locale: number 125 gives
    // 'Plata Factura 125 din ' and the day as dd.MM.yyyy.
    return QStringLiteral("Plata Factura ") + vNrDoc + QStringLiteral(" din ")
           + vDataDoc.toString(QStringLiteral("dd.MM.yyyy"));
}

// Collects the queries first, those of the invoice's figures and those of the derived form, sends
// them together, and then lets fromDataset() and prepare() read as usual. A failed read ahead
// costs only the saved trips.
void PaymentGenerator::formShow()
{
    ui::WaitCursor wait;
    // One action: the invoice's figures and what the form proposes (a desk,
    // a rate) read together in one trip, then answered from there.
    db::Connection& conn = core::pg();
    const db::Connection::ActionScope action(&conn);
    std::vector<std::pair<QString, db::Params>> reads;
    // Only a header on this same connection is read ahead, and only when its figures need the
    // database; another one reads for itself in fromDataset().
    if (m_invoice && m_invoice->connection() == &conn && docbase::InvoiceFigures::asksDatabase(*m_invoice))
        reads.push_back(docbase::InvoiceFigures::databaseRead(*m_invoice));
    // The returned vector lives until the loop ends, so its entries can be moved out.
    for (auto& r : showingReads())
        reads.push_back(std::move(r));
    if (conn.isOpen() && !reads.empty()) {
        try {
            conn.readAfterCommit(reads);
        } catch (const db::DbError&) {
            // read ahead only: each read below asks for itself
        }
    }
    if (m_invoice)
        vFactura = docbase::InvoiceFigures::fromDataset(*m_invoice);
    // The figures are copied into vFactura by now, so the form no longer depends on the editor's
    // dataset. prepare() comes after this because it proposes amounts from vFactura.
    m_invoice = nullptr;
    prepare();
}

void PaymentGenerator::formActivate()
{
    core::traducereLaActivare(this);
}

// Runs one press of the button. A refusal is told and leaves the form open. rows() then reads the
// boxes, and a text that is not a number raises there, before anything is written. After a write
// the invoice is shown again and the form closes; a database error is told and closes it too,
// except for a number already taken.
void PaymentGenerator::genereaza()
{
    const QString refuz = refusal();
    if (!refuz.isEmpty()) {
        ui::dialogs().information(refuz);
        return;
    }
    const PaymentRows r = rows();
    // One action: what shows the invoice once it is paid is read after the
    // write's COMMIT, in its trip, and answered from there.
    db::Connection& conn = core::pg();
    const db::Connection::ActionScope action(&conn);
    std::vector<std::pair<QString, db::Params>> reads;
    // Without afterWrite nobody shows the result here, so the listeners are not asked for their
    // queries.
    if (afterWrite)
        emit docbase::DocumentEvents::instance().aboutToBeSaved(QString(), vDataDoc, vTipDoc, vNrDoc, &reads);
    // Keeps the error past the block below, so that its dialog opens after the wait cursor has
    // gone.
    std::optional<db::DbError> refuzat;
    {
        ui::WaitCursor wait;
        try {
            write(r, reads);
        } catch (const db::DbError& e) {
            refuzat = e;
        }
    }
    if (!refuzat && afterWrite) {
        // the rows stand whatever showing them does
        try {
            afterWrite();
        } catch (...) {
            ui::reportUnhandledException(std::current_exception(), "generator");
        }
    }
    if (refuzat) {
        // The payment's key is the document's: a number already given that
        // day is refused by the write itself, nothing written, and told
        // while the form still holds what was typed, for the clerk to give
        // another.
        if (refuzat->sqlState() == QLatin1String("23505") && refuzat->constraint() == QLatin1String("doc_pk")) {
            // PostgreSQL reports a unique violation as 23505. The constraint's name is tested as
            // well, so that a duplicate on another key goes to the general error and not to advice
            // about the number.
            ui::dialogs().information(numarOcupat(r));
            return;
        }
        ui::dialogs().error(db::userMessage(*refuzat));
    }
    close();
}

// The arg() call with three texts replaces the markers in one pass, so a typed number that itself
// contains '%3' is not replaced again.
QString PaymentGenerator::numarOcupat(const PaymentRows& r)
{
    return QStringLiteral("Exista deja un document %1 cu numarul %2 din %3! Completati alt numar.")
        .arg(r.tipDoc, r.nrDoc, r.dataDoc.toString(QStringLiteral("dd.MM.yyyy")));
}

// The payment and its link stand or fall together: a link that cannot be
// written takes the payment back with it.
void PaymentGenerator::write(const PaymentRows& r, const std::vector<std::pair<QString, db::Params>>& readAfter)
{
    // Writes two rows: the payment in doc, from r.doc and r.docQueries, and its link in doc_fin,
    // where val_fin is the amount as paid and val_com the amount it settles on the invoice. The
    // common columns are inserted after the form's own, and insert() replaces an existing key, so
    // a form cannot change the key, the partner or the issuer through r.doc.
    QVariantMap doc = r.doc;
    doc.insert(QStringLiteral("data_doc"), r.dataDoc);
    doc.insert(QStringLiteral("tip_doc"), r.tipDoc);
    doc.insert(QStringLiteral("nr_doc"), r.nrDoc);
    doc.insert(QStringLiteral("partener"), vPartener);
    doc.insert(QStringLiteral("eu_punct_lucru"), core::gPunctLucru);
    doc.insert(QStringLiteral("da_nu_direct"), false);
    doc.insert(QStringLiteral("operator"), core::gEmitent);
    doc.insert(QStringLiteral("emitent"), core::gEmitent);
    doc.insert(QStringLiteral("data_crono"), QDateTime::currentDateTime());

    db::Connection& conn = core::pg();
    QStringList cols;
    QStringList marks;
    db::Params p;
    // A column's name serves as its parameter's name too: tip_doc adds the quoted column to cols,
    // ':tip_doc' to marks and the value to p. The two lists must grow together, since they are
    // matched by position in the insert.
    for (auto it = doc.cbegin(); it != doc.cend(); ++it) {
        cols << conn.quoteIdentifier(it.key());
        marks << u':' + it.key();
        p.set(it.key(), it.value());
    }
    for (auto it = r.docQueries.cbegin(); it != r.docQueries.cend(); ++it) {
        // The column's value is a query in brackets, worked out by the server during the insert.
        // It may give one row at most; none gives null. A column listed here must not be in r.doc
        // as well, or the insert would name it twice.
        cols << conn.quoteIdentifier(it.key());
        marks << u'(' + it->first + u')';
        // These parameters join those of the columns, so their names must differ from the names
        // used in doc, else one value would replace the other.
        for (const db::Param& q : it->second.items())
            p.set(q.name, q.value, q.type);
    }
    // both rows in one transaction, and what shows the invoice then, one trip
    conn.execAtomically(
        {{QStringLiteral("insert into doc (%1) values (%2)").arg(cols.join(u','), marks.join(u',')), p},
         {QStringLiteral(R"(insert into doc_fin (data_doc_com, tip_doc_com, nr_doc_com, data_doc_fin, tip_doc_fin,
                   nr_doc_fin, val_fin, val_com, da_nu_garantie, data_repartizare)
values (:data_doc_com, :tip_doc_com, :nr_doc_com, :data_doc_fin, :tip_doc_fin, :nr_doc_fin, :val_fin, :val_com,
        :da_nu_garantie, :data_repartizare))"),
          db::Params()
              .set(QStringLiteral("data_doc_com"), vDataDoc)
              .set(QStringLiteral("tip_doc_com"), vTipDoc)
              .set(QStringLiteral("nr_doc_com"), vNrDoc)
              .set(QStringLiteral("data_doc_fin"), r.dataDoc)
              .set(QStringLiteral("tip_doc_fin"), r.tipDoc)
              .set(QStringLiteral("nr_doc_fin"), r.nrDoc)
              .set(QStringLiteral("val_fin"), r.valFin)
              .set(QStringLiteral("val_com"), r.valCom)
              .set(QStringLiteral("da_nu_garantie"), r.daNuGarantie)
              .set(QStringLiteral("data_repartizare"), r.dataDoc)}},
        readAfter);
}

// ---------------------------------------------------------------- cash payment

TfrmFactPlataChitanta::TfrmFactPlataChitanta(QWidget* parent)
    : PaymentGenerator({QStringLiteral("Plata factura din casa"),
                        QStringLiteral("Genereaza"),
                        {{QStringLiteral("Casa"), QStringLiteral("Casa"), BoxKind::Chooser},
                         {QStringLiteral("DataDoc"), QStringLiteral("DataDoc"), BoxKind::Date},
                         {QStringLiteral("NrChitanta"), QStringLiteral("NrChitanta")},
                         {QStringLiteral("Valoare"), QStringLiteral("Valoare")},
                         {QStringLiteral("Moneda"), QStringLiteral("Moneda")},
                         {QStringLiteral("Curs"), QStringLiteral("Curs")},
                         {QStringLiteral("conts_doc"), QString()},
                         {QStringLiteral("conta_doc"), QString()}}},
                       parent)
{
    setObjectName(QStringLiteral("frmFactPlataChitanta"));
    // A desk typed by its name is the desk chosen: its currency and accounts.
    connect(text(QStringLiteral("Casa")), &QLineEdit::editingFinished, this, [this] {
        // editingFinished also comes when the box merely loses the focus, so the desk already
        // applied, kept in m_casa, is not looked up again. The read-only test keeps out the twin
        // whose desk can only be picked.
        const QString casa = text(QStringLiteral("Casa"))->text().trimmed();
        if (casa == m_casa || text(QStringLiteral("Casa"))->isReadOnly())
            return;
        core::runReported([this, casa] {
            // aplicaCasa() leaves the rate alone for a desk in another currency, so it is fetched
            // next. An empty currency, as for a desk not found, gives nothing to look up.
            aplicaCasa(casaDinNomenclator(casa));
            if (!text(QStringLiteral("Moneda"))->text().trimmed().isEmpty()
                && text(QStringLiteral("Moneda"))->text() != vMoneda)
                citesteCurs();
        });
    });
    // Leaving the date reads the rate of the new day.
    connect(date(QStringLiteral("DataDoc")), &QDateEdit::editingFinished, this, [this] {
        core::runReported([this] {
            // The rate is found by currency and day, so a desk must have given a currency first.
            if (text(QStringLiteral("Moneda"))->text().trimmed().isEmpty())
                ui::dialogs().information(QStringLiteral("Alegeti mai intai o casa!"));
            else
                citesteCurs();
        });
    });
}

void TfrmFactPlataChitanta::prepare()
{
    date(QStringLiteral("DataDoc"))->setDate(vDataDoc);
    text(QStringLiteral("NrChitanta"))->clear();
    // The issuer's desk and its accounts, paying in the invoice's currency
    // at the invoice's rate; a desk chosen afterwards brings its own
    // currency and the rate of the payment's day. Without a desk there is
    // nothing to pay from yet.
    aplicaCasa(casaDinNomenclator(core::gCasa));
    // m_casa is also filled for a desk name that the casa table does not hold. The boxes then show
    // the invoice's currency, but the accounts stay empty and refusal() stops the payment.
    if (!m_casa.isEmpty() && !vMoneda.trimmed().isEmpty()) {
        text(QStringLiteral("Moneda"))->setText(vMoneda);
        text(QStringLiteral("Curs"))->setText(formatGeneral(vCurs));
    }
    // This global is the limit that refusal() compares the typed amount with, so it is set anew at
    // each showing.
    core::gSumaPlatiDirecte = docbase::restPropus(vFactura);
    text(QStringLiteral("Valoare"))->setText(formatGeneral(core::gSumaPlatiDirecte));
    text(QStringLiteral("Casa"))->setFocus();
}

// Builds the query in one place for showingReads() and casaDinNomenclator(), so that the read
// ahead and the read itself ask the same thing. cursRead() does this for the rate.
std::pair<QString, db::Params> TfrmFactPlataChitanta::casaRead(const QString& casa)
{
    return {QStringLiteral(R"(
select casa, moneda, conts, conta from casa where casa = :pcasa
)"),
            db::Params().set(QStringLiteral("pcasa"), casa)};
}

// Looks for a rate of exactly that day; the rate of an earlier day is not taken in its place.
std::pair<QString, db::Params> TfrmFactPlataChitanta::cursRead(const QString& moneda, const QDate& data)
{
    return {QStringLiteral(R"(select curs_bnr from curs where moneda = :pMoneda and data_curs = :pDataCurs)"),
            db::Params().set(QStringLiteral("pMoneda"), moneda).set(QStringLiteral("pDataCurs"), data)};
}

std::vector<std::pair<QString, db::Params>> TfrmFactPlataChitanta::showingReads() const
{
    // the issuer's desk, which prepare() shows
    if (core::gCasa.trimmed().isEmpty())
        return {};
    return {casaRead(core::gCasa)};
}

// Has three results: an empty map for a blank name, a map holding only the name when the desk is
// not found, and otherwise the desk's row.
QVariantMap TfrmFactPlataChitanta::casaDinNomenclator(const QString& casa)
{
    if (casa.trimmed().isEmpty())
        return {};
    const auto [sql, params] = casaRead(casa);
    const db::Result r = core::pg().read(sql, params);
    if (r.rowCount() == 0)
        return {{QStringLiteral("casa"), casa}};
    QVariantMap row;
    for (const char* c : {"casa", "moneda", "conts", "conta"})
        row.insert(QString::fromLatin1(c), r.value(0, QString::fromLatin1(c)));
    return row;
}

// A key missing from the map gives an empty text, so an unknown desk clears the currency and the
// accounts of the one before while its typed name stays in the box.
void TfrmFactPlataChitanta::aplicaCasa(const QVariantMap& casa)
{
    const QString moneda = casa.value(QStringLiteral("moneda")).toString();
    // Kept trimmed, because the Casa handler compares it with the trimmed text of the box.
    m_casa = casa.value(QStringLiteral("casa")).toString().trimmed();
    text(QStringLiteral("Casa"))->setText(casa.value(QStringLiteral("casa")).toString());
    text(QStringLiteral("Moneda"))->setText(moneda);
    text(QStringLiteral("conts_doc"))->setText(casa.value(QStringLiteral("conts")).toString());
    text(QStringLiteral("conta_doc"))->setText(casa.value(QStringLiteral("conta")).toString());
    // A desk in the invoice's currency pays at the invoice's rate; another
    // at the national bank's rate of the payment's day.
    if (moneda.trimmed().isEmpty() || moneda == vMoneda)
        text(QStringLiteral("Curs"))->setText(formatGeneral(vCurs));
}

// Fills Curs from the currency and the day now in the boxes. Lei gets 1 without a query. When the
// day has no rate, or a null one, the user is told and the form closes; false reports that case.
bool TfrmFactPlataChitanta::citesteCurs()
{
    const QString moneda = text(QStringLiteral("Moneda"))->text().trimmed();
    if (moneda == kLeiGenerator) {
        text(QStringLiteral("Curs"))->setText(QStringLiteral("1"));
        return true;
    }
    const auto [sql, params] = cursRead(moneda, date(QStringLiteral("DataDoc"))->date());
    const db::Result r = core::pg().read(sql, params);
    if (r.rowCount() == 0 || r.isNull(0, 0)) {
        ui::dialogs().information(QStringLiteral("Nu aveti completat cursul BNR !"));
        close();
        return false;
    }
    text(QStringLiteral("Curs"))->setText(formatGeneral(r.value(0, 0).toDouble()));
    return true;
}

// Casa is the only chooser box of this form, so the box name is not needed. Leaving the list
// without a pick changes nothing.
void TfrmFactPlataChitanta::onChooser(const QString&)
{
    const auto row = nomenclatures::choose(QStringLiteral("TfrmCasa"));
    if (!row)
        return;
    aplicaCasa(*row);
    // Replaces the rate that aplicaCasa() may have put in, so a picked desk takes the rate of the
    // DataDoc day.
    citesteCurs();
}

// The first check that fails gives its text, and an empty text lets genereaza() go on. The amount
// comes last, since converting it needs the currency and the rate.
QString TfrmFactPlataChitanta::refusal()
{
    if (text(QStringLiteral("Casa"))->text().trimmed().isEmpty())
        return QStringLiteral("Alegeti mai intai o casa!");
    if (text(QStringLiteral("Moneda"))->text().trimmed().isEmpty())
        return QStringLiteral("Completati cursul BNR in nomenclator si realegeti casa!");
    // A payment without the desk's account posts against nothing.
    if (text(QStringLiteral("conts_doc"))->text().trimmed().isEmpty()
        || text(QStringLiteral("conta_doc"))->text().trimmed().isEmpty())
        return QStringLiteral("Casa aleasa, %1, nu are contul completat in nomenclator! Completati contul casei sau "
                              "alegeti alta casa.")
            .arg(text(QStringLiteral("Casa"))->text().trimmed());
    if (text(QStringLiteral("NrChitanta"))->text().trimmed().isEmpty())
        return QStringLiteral("Completati numarul chitantei!");
    if (date(QStringLiteral("DataDoc"))->date() < vDataDoc)
        return QStringLiteral("Data platii nu poate fi mai mica decat data Facturii!");
    // The rest is in the invoice's currency: a payment from a desk in another
    // currency is compared at its rate. Compared in ten-thousandths, as the
    // amounts are kept.
    const double valoare = valoareInMonedaFacturii();
    // With a rest of 100, a payment of 100.00004 rounds to 1000000 ten-thousandths like the rest
    // and passes; 100.00006 rounds to 1000001 and is refused.
    const double rest = core::gSumaPlatiDirecte;
    if (std::llround(valoare * 10000) > std::llround(rest * 10000))
        return QStringLiteral("Valoare plata ") + formatGeneral(valoare)
               + QStringLiteral(" mai mare decat restul de plata ") + formatGeneral(roundHalfEven(rest, 4))
               + QStringLiteral(" !");
    return {};
}

// val_mon and valFin hold the amount in the currency of the payment, valCom the same amount in the
// invoice's currency, which is what the link settles.
PaymentRows TfrmFactPlataChitanta::rows()
{
    PaymentRows r;
    r.dataDoc = date(QStringLiteral("DataDoc"))->date();
    r.tipDoc = QStringLiteral("Ch_PL");
    r.nrDoc = text(QStringLiteral("NrChitanta"))->text();
    const QString moneda = text(QStringLiteral("Moneda"))->text().trimmed();
    const double valoare = parseAmount(text(QStringLiteral("Valoare"))->text());
    const double curs = parseAmount(text(QStringLiteral("Curs"))->text());
    r.doc = {{QStringLiteral("casa"), text(QStringLiteral("Casa"))->text()},
             {QStringLiteral("conts_doc"), text(QStringLiteral("conts_doc"))->text()},
             {QStringLiteral("conta_doc"), text(QStringLiteral("conta_doc"))->text()},
             {QStringLiteral("jurnal"), vJurnal},
             {QStringLiteral("val_mon"), valoare},
             {QStringLiteral("moneda"), moneda},
             {QStringLiteral("curs"), curs},
             {QStringLiteral("reprezentind"), descriereFactura()},
             {QStringLiteral("da_nu_contare"), true}};
    r.valFin = valoare;
    r.valCom = valoareInMonedaFacturii();
    return r;
}

// Converts through the national currency: the amount times the payment's rate, divided by the
// invoice's. 500 Lei at rate 1 on an invoice at rate 5 give 500 * 1 / 5 = 100. A payment in the
// invoice's currency is taken as typed and its rate plays no part.
double TfrmFactPlataChitanta::valoareInMonedaFacturii()
{
    const double valoare = parseAmount(text(QStringLiteral("Valoare"))->text());
    if (text(QStringLiteral("Moneda"))->text().trimmed() == vMoneda)
        return valoare;
    return valoare * parseAmount(text(QStringLiteral("Curs"))->text()) / vCurs;
}

// ---------------------------------------------------------------- settlement account

TfrmFactPlataDecont::TfrmFactPlataDecont(QWidget* parent)
    : PaymentGenerator({QStringLiteral("Plata factura prin decont"),
                        QStringLiteral("Genereaza"),
                        {{QStringLiteral("DataDoc"), QStringLiteral("DataDoc"), BoxKind::Date},
                         {QStringLiteral("NrChitanta"), QStringLiteral("NrChitanta")},
                         {QStringLiteral("Valoare"), QStringLiteral("Valoare")},
                         {QStringLiteral("Debitor"), QStringLiteral("Debitor"), BoxKind::Chooser},
                         {QStringLiteral("conts_doc"), QString()},
                         {QStringLiteral("conta_doc"), QString()}}},
                       parent)
{
    setObjectName(QStringLiteral("frmFactPlataDecont"));
}

void TfrmFactPlataDecont::prepare()
{
    date(QStringLiteral("DataDoc"))->setFocus();
    // Kept for refusal(), which compares the typed amount with it.
    m_rest = docbase::restPropus(vFactura);
    date(QStringLiteral("DataDoc"))->setDate(vDataDoc);
    // Proposes a Ch_PL number for the issuer and the invoice's day. Changing the date box
    // afterwards does not ask for another number.
    text(QStringLiteral("NrChitanta"))
        ->setText(core::dmYRK->nextDocumentNumber(QStringLiteral("Ch_PL"), core::gEmitent, vMagSursa, vDataDoc));
    text(QStringLiteral("Valoare"))->setText(formatGeneral(m_rest));
    // The same form can be shown for another invoice, so the debtor and accounts of the last
    // payment must not stay behind.
    for (const char* n : {"Debitor", "conts_doc", "conta_doc"})
        text(QString::fromLatin1(n))->clear();
}

void TfrmFactPlataDecont::onChooser(const QString&)
{
    const auto row = nomenclatures::choose(QStringLiteral("TfrmDeb_Cred"));
    if (!row)
        return;
    // One pick fills the debtor and both accounts, so that the three belong to the same row.
    text(QStringLiteral("Debitor"))->setText(row->value(QStringLiteral("partener")).toString());
    text(QStringLiteral("conts_doc"))->setText(row->value(QStringLiteral("conts")).toString());
    text(QStringLiteral("conta_doc"))->setText(row->value(QStringLiteral("conta")).toString());
}

QString TfrmFactPlataDecont::refusal()
{
    if (text(QStringLiteral("Debitor"))->text().trimmed().isEmpty())
        return QStringLiteral("Completati Nume Debitor!");
    if (date(QStringLiteral("DataDoc"))->date() < vDataDoc)
        return QStringLiteral("Data platii nu poate fi mai mica decat data Facturii!");
    const double valoare = parseAmount(text(QStringLiteral("Valoare"))->text());
    // Lets the amount exceed the rest by up to 100 ten-thousandths, that is 0.01. With a rest of
    // 50, 50.01 differs by 100 and passes, while 50.02 differs by 200 and is refused.
    if (std::llround(valoare * 10000) - std::llround(m_rest * 10000) > 100)
        return QStringLiteral("Valoare plata mai mare decat restul de plata!");
    return {};
}

PaymentRows TfrmFactPlataDecont::rows()
{
    PaymentRows r;
    r.dataDoc = date(QStringLiteral("DataDoc"))->date();
    r.tipDoc = QStringLiteral("Ch_PL");
    r.nrDoc = text(QStringLiteral("NrChitanta"))->text();
    const double valoare = parseAmount(text(QStringLiteral("Valoare"))->text());
    // The debtor stands in for the desk of a cash payment: deb_cred is written and casa is not.
    // The document type, Ch_PL, is the same for both.
    r.doc = {{QStringLiteral("deb_cred"), text(QStringLiteral("Debitor"))->text()},
             {QStringLiteral("conts_doc"), text(QStringLiteral("conts_doc"))->text()},
             {QStringLiteral("conta_doc"), text(QStringLiteral("conta_doc"))->text()},
             {QStringLiteral("jurnal"), vJurnal},
             {QStringLiteral("val_mon"), valoare},
             {QStringLiteral("moneda"), kLeiGenerator},
             {QStringLiteral("curs"), 1.0},
             {QStringLiteral("reprezentind"), descriereFactura()},
             {QStringLiteral("da_nu_contare"), true}};
    r.valFin = valoare;
    r.valCom = valoare;
    return r;
}

// ---------------------------------------------------------------- cheque or note

TfrmFactPlataCEC_BO::TfrmFactPlataCEC_BO(QWidget* parent)
    : PaymentGenerator({QStringLiteral("Plata factura prin CEC / Bilet la ordin"),
                        QStringLiteral("Genereaza"),
                        {{QStringLiteral("DataDoc"), QStringLiteral("DataDoc"), BoxKind::Date},
                         {QStringLiteral("NrDoc"), QStringLiteral("NrDoc")},
                         {QStringLiteral("ValoarePlata"), QStringLiteral("ValoarePlata")},
                         {QStringLiteral("DataScadenta"), QStringLiteral("DataScadenta"), BoxKind::Date},
                         {QStringLiteral("Observatii"), QStringLiteral("Observatii")},
                         {QStringLiteral("ValoareFactura"), QStringLiteral("ValoareFactura")},
                         {QStringLiteral("Banca"), QStringLiteral("Banca"), BoxKind::Chooser},
                         {QStringLiteral("ContBancaEu"), QStringLiteral("Cont"), BoxKind::ReadOnlyText},
                         {QStringLiteral("FurnizorBanca"), QStringLiteral("FurnizorBanca"), BoxKind::Chooser},
                         {QStringLiteral("ContBanca"), QStringLiteral("Cont"), BoxKind::ReadOnlyText},
                         {QStringLiteral("Moneda"), QStringLiteral("Moneda"), BoxKind::ReadOnlyText}}},
                       parent)
{
    setObjectName(QStringLiteral("frmFactPlataCEC_BO"));
}

void TfrmFactPlataCEC_BO::prepare()
{
    // Cheques and promissory notes post against the cheque rule in Lei.
    const db::Result rule = core::pg().exec(QStringLiteral(R"(select r.*, t.jurnal
  from regula_contare r
  join tip_doc t on t.tip_doc = r.tip_doc
 where r.tip_doc = 'CEC_PL' and r.moneda = 'Lei')"));
    // This one rule serves cheques and notes alike. Without it both accounts are empty texts and
    // the form still opens.
    m_contsCoresp = rule.rowCount() ? rule.value(0, QStringLiteral("conts_doc")).toString() : QString();
    m_contaCoresp = rule.rowCount() ? rule.value(0, QStringLiteral("conta_doc")).toString() : QString();
    const double rest = docbase::restPropus(vFactura);
    date(QStringLiteral("DataDoc"))->setDate(vDataDoc);
    text(QStringLiteral("NrDoc"))->clear();
    // This box becomes val_fin and ValoareFactura below becomes val_com. Both start from the same
    // proposal, and the user may change either.
    text(QStringLiteral("ValoarePlata"))->setText(formatGeneral(rest));
    date(QStringLiteral("DataScadenta"))->setDate(vDataDoc);
    // These belong to the last supplier or payment and are cleared. The firm's own bank, account
    // and currency are not in the list, so they stay from one showing to the next.
    for (const char* n : {"FurnizorBanca", "ContBanca", "Observatii"})
        text(QString::fromLatin1(n))->clear();
    text(QStringLiteral("ValoareFactura"))->setText(formatGeneral(rest));
    text(QStringLiteral("NrDoc"))->setFocus();
}

// Serves two buttons: 'Banca' picks the firm's own bank account, and the other one a bank of the
// supplier, for which vPartener is handed to the list.
void TfrmFactPlataCEC_BO::onChooser(const QString& box)
{
    if (box == QLatin1String("Banca")) {
        const auto row = nomenclatures::choose(QStringLiteral("TfrmEu_Banca"));
        if (!row)
            return;
        text(QStringLiteral("Banca"))->setText(row->value(QStringLiteral("banca")).toString());
        text(QStringLiteral("ContBancaEu"))->setText(row->value(QStringLiteral("cont_banca")).toString());
        text(QStringLiteral("Moneda"))->setText(row->value(QStringLiteral("moneda")).toString());
        return;
    }
    const auto row =
        nomenclatures::choose(QStringLiteral("TfrmPartener_Banca"), {{QStringLiteral("vPartener"), vPartener}});
    if (!row)
        return;
    text(QStringLiteral("FurnizorBanca"))->setText(row->value(QStringLiteral("banca")).toString());
    text(QStringLiteral("ContBanca"))->setText(row->value(QStringLiteral("cont_banca")).toString());
}

PaymentRows TfrmFactPlataCEC_BO::rows()
{
    PaymentRows r;
    r.dataDoc = date(QStringLiteral("DataDoc"))->date();
    // Not fixed here: the type comes from the opener through runGeneratorOnInvoice(), or from the
    // twin's prepare(). The form must have it before the button is pressed.
    r.tipDoc = vTipDocFin;
    r.nrDoc = text(QStringLiteral("NrDoc"))->text();
    const double plata = parseAmount(text(QStringLiteral("ValoarePlata"))->text());
    // The rule's accounts go into the two _direct_coresp columns here, while the other generators
    // fill conts_doc and conta_doc.
    r.doc = {{QStringLiteral("conts_direct_coresp"), m_contsCoresp},
             {QStringLiteral("conta_direct_coresp"), m_contaCoresp},
             {QStringLiteral("jurnal"), vJurnal},
             {QStringLiteral("banca_eu"), text(QStringLiteral("Banca"))->text()},
             {QStringLiteral("cont_banca_eu"), text(QStringLiteral("ContBancaEu"))->text()},
             {QStringLiteral("banca"), text(QStringLiteral("FurnizorBanca"))->text()},
             {QStringLiteral("cont_banca"), text(QStringLiteral("ContBanca"))->text()},
             {QStringLiteral("obs_txt"), text(QStringLiteral("Observatii"))->text()},
             {QStringLiteral("data_scadenta"), date(QStringLiteral("DataScadenta"))->date()},
             {QStringLiteral("val_mon"), plata},
             {QStringLiteral("moneda"), kLeiGenerator},
             {QStringLiteral("curs"), 1.0},
             {QStringLiteral("reprezentind"), descriereFactura()},
             {QStringLiteral("da_nu_contare"), true}};
    r.valFin = plata;
    r.valCom = parseAmount(text(QStringLiteral("ValoareFactura"))->text());
    return r;
}

// ---------------------------------------------------------------- regularisation

TfrmFactPlataRegl::TfrmFactPlataRegl(QWidget* parent)
    : PaymentGenerator({QStringLiteral("Reglare plata factura"),
                        QStringLiteral("Genereaza Reg_PL"),
                        {{QStringLiteral("DataDocReg"), QStringLiteral("DataDocReg"), BoxKind::Date},
                         {QStringLiteral("NrDocReg"), QStringLiteral("NrDocReg")},
                         {QStringLiteral("ValoareReg"), QStringLiteral("ValoareReg")},
                         {QStringLiteral("MonedaFactura"), QStringLiteral("MonedaFactura"), BoxKind::ReadOnlyText},
                         {QStringLiteral("Curs"), QStringLiteral("Curs")},
                         {QStringLiteral("conts"), QStringLiteral("Cont"), BoxKind::ReadOnlyText},
                         {QStringLiteral("conta"), QString(), BoxKind::ReadOnlyText},
                         {QStringLiteral("ContRegMon"), QStringLiteral("ContRegMon"), BoxKind::Chooser},
                         {QStringLiteral("Jurnal"), QStringLiteral("Jurnal")},
                         {QStringLiteral("DaNuGarantie"), QStringLiteral("Da/ Nu Garantie"), BoxKind::Check},
                         {QStringLiteral("DaNuContare"), QStringLiteral("Da/ Nu Contare"), BoxKind::Check}}},
                       parent)
{
    setObjectName(QStringLiteral("frmFactPlataRegl"));
    // A chooser box could be typed in. This one is locked because rows() decides on the conversion
    // by its currency, which must stay that of the accounts filled by the same pick.
    text(QStringLiteral("ContRegMon"))->setReadOnly(true);
}

void TfrmFactPlataRegl::prepare()
{
    db::Connection& conn = core::pg();
    date(QStringLiteral("DataDocReg"))->setDate(vDataDoc);
    // The accounts come from the Reg_PL rule in the invoice's currency. Without such a rule the
    // three boxes are emptied, and the chooser can fill them.
    const db::Result acc =
        conn.exec(QStringLiteral(R"(select conts_doc as conts, conta_doc as conta, moneda from regula_contare
 where tip_doc = 'Reg_PL' and moneda = :moneda)"),
                  db::Params().set(QStringLiteral("moneda"), vMoneda));
    text(QStringLiteral("conts"))
        ->setText(acc.rowCount() ? acc.value(0, QStringLiteral("conts")).toString() : QString());
    text(QStringLiteral("conta"))
        ->setText(acc.rowCount() ? acc.value(0, QStringLiteral("conta")).toString() : QString());
    text(QStringLiteral("ContRegMon"))
        ->setText(acc.rowCount() ? acc.value(0, QStringLiteral("moneda")).toString() : QString());
    text(QStringLiteral("MonedaFactura"))->setText(vMoneda);
    // Lei has the fixed rate 1 and needs no row in curs. For another currency the rate is that of
    // the invoice's day, which is also the day proposed.
    if (vMoneda == kLeiGenerator) {
        text(QStringLiteral("Curs"))->setText(QStringLiteral("1"));
    } else {
        const db::Result curs = conn.exec(
            QStringLiteral(R"(select curs_bnr from curs where data_curs = :data_reg and moneda = :moneda_reg)"),
            db::Params().set(QStringLiteral("data_reg"), vDataDoc).set(QStringLiteral("moneda_reg"), vMoneda));
        if (curs.rowCount() == 0)
            ui::dialogs().information(
                QStringLiteral("Completati cursul monedei facturii la data reglarii, apoi generati reglarea !!"));
        else
            text(QStringLiteral("Curs"))->setText(formatGeneral(curs.value(0, 0).toDouble()));
    }
    const db::Result tip = conn.exec(QStringLiteral(R"(select jurnal from tip_doc where tip_doc = 'Reg_PL')"));
    text(QStringLiteral("Jurnal"))->setText(tip.rowCount() ? tip.value(0, 0).toString() : QString());
    // A settlement proposes its own figure, restReglare(), where the cash, settlement-account and
    // cheque forms start from restPropus().
    const double rest = docbase::restReglare(vFactura);
    text(QStringLiteral("NrDocReg"))
        ->setText(core::dmYRK->nextDocumentNumber(QStringLiteral("Reg_PL"), core::gEmitent, vMagSursa, vDataDoc));
    text(QStringLiteral("ValoareReg"))->setText(formatGeneral(rest));
    check(QStringLiteral("DaNuGarantie"))->setChecked(false);
    // Starts ticked, which is the value that the cash, settlement-account and cheque forms always
    // write; here the user can change it.
    check(QStringLiteral("DaNuContare"))->setChecked(true);
}

void TfrmFactPlataRegl::onChooser(const QString&)
{
    // The list is narrowed by the invoice's currency; '%', the SQL wildcard, leaves the account
    // open.
    const auto row =
        nomenclatures::choose(QStringLiteral("TfrmConta_part"),
                              {{QStringLiteral("moneda"), vMoneda}, {QStringLiteral("conts"), QStringLiteral("%")}});
    if (!row)
        return;
    text(QStringLiteral("conts"))->setText(row->value(QStringLiteral("conts")).toString());
    text(QStringLiteral("conta"))->setText(row->value(QStringLiteral("conta")).toString());
    text(QStringLiteral("ContRegMon"))->setText(row->value(QStringLiteral("moneda")).toString());
}

QString TfrmFactPlataRegl::refusal()
{
    if (date(QStringLiteral("DataDocReg"))->date() < vDataDoc)
        return QStringLiteral("Data reglarii nu poate fi mai mica decat data Facturii!");
    return {};
}

PaymentRows TfrmFactPlataRegl::rows()
{
    PaymentRows r;
    r.dataDoc = date(QStringLiteral("DataDocReg"))->date();
    r.tipDoc = QStringLiteral("Reg_PL");
    r.nrDoc = text(QStringLiteral("NrDocReg"))->text();
    const double valoare = parseAmount(text(QStringLiteral("ValoareReg"))->text());
    const double curs = parseAmount(text(QStringLiteral("Curs"))->text());
    const QString monedaCont = text(QStringLiteral("ContRegMon"))->text();
    // An account in Lei takes the value converted at the rate; one in the
    // invoice's currency takes it as it is.
    const bool lei = monedaCont == kLeiGenerator;
    // 100 at rate 5 on an account in Lei writes val_mon 500 in Lei at rate 1, with valFin 500 and
    // valCom 100. On an account in the invoice's currency it writes 100 in that currency at rate
    // 5, with 100 on both sides of the link.
    r.doc = {{QStringLiteral("conts_doc"), text(QStringLiteral("conts"))->text()},
             {QStringLiteral("conta_doc"), text(QStringLiteral("conta"))->text()},
             {QStringLiteral("jurnal"), text(QStringLiteral("Jurnal"))->text()},
             {QStringLiteral("val_mon"), lei ? valoare * curs : valoare},
             {QStringLiteral("moneda"), lei ? kLeiGenerator : monedaCont},
             {QStringLiteral("curs"), lei ? 1.0 : curs},
             {QStringLiteral("reprezentind"),
              QStringLiteral("FactFI ") + vNrDoc + u'/' + vDataDoc.toString(QStringLiteral("dd.MM.yyyy"))},
             {QStringLiteral("da_nu_contare"), check(QStringLiteral("DaNuContare"))->isChecked()}};
    r.valFin = lei ? valoare * curs : valoare;
    r.valCom = valoare;
    r.daNuGarantie = check(QStringLiteral("DaNuGarantie"))->isChecked();
    return r;
}

// ---------------------------------------------------------------- settlement of external documents

RegPlataDocument::RegPlataDocument(const QString& title, QWidget* parent)
    : PaymentGenerator({title,
                        QStringLiteral("Genereaza Reg_PL"),
                        {{QStringLiteral("Data_doc_reg"), QStringLiteral("Data_doc_reg"), BoxKind::Date},
                         {QStringLiteral("Nr_doc_Reg"), QStringLiteral("Nr_doc_Reg")},
                         {QStringLiteral("Valoare_Reg"), QStringLiteral("Valoare_Reg")},
                         {QStringLiteral("Cont_Reg"), QStringLiteral("Cont_Reg"), BoxKind::Chooser},
                         {QStringLiteral("Cont_Reg_A"), QString(), BoxKind::ReadOnlyText},
                         {QStringLiteral("Jurnal"), QStringLiteral("Jurnal"), BoxKind::Chooser},
                         {QStringLiteral("da_nu_garantie"), QStringLiteral("da_nu_garantie"), BoxKind::Check},
                         {QStringLiteral("da_nu_contare"), QStringLiteral("da_nu_contare"), BoxKind::Check}}},
                       parent)
{
    // The account is a pair held in two boxes. With both locked they change only together, through
    // a pick or prepare().
    text(QStringLiteral("Cont_Reg"))->setReadOnly(true);
}

// The common end of both prepare() methods. The date serves the box and the numbering, so the
// proposed number belongs to the proposed day: the invoice's for TfrmFactPlata_Reg_Ext, today for
// TfrmDVIPlata_reg.
void RegPlataDocument::proposeJournalAndNumber(const QDate& data)
{
    const db::Result tip = core::pg().exec(QStringLiteral(R"(select jurnal from tip_doc where tip_doc = 'Reg_PL')"));
    text(QStringLiteral("Jurnal"))->setText(tip.rowCount() ? tip.value(0, 0).toString() : QString());
    date(QStringLiteral("Data_doc_reg"))->setDate(data);
    text(QStringLiteral("Nr_doc_Reg"))
        ->setText(core::dmYRK->nextDocumentNumber(QStringLiteral("Reg_PL"), core::gEmitent, vMagSursa, data));
    check(QStringLiteral("da_nu_garantie"))->setChecked(false);
    check(QStringLiteral("da_nu_contare"))->setChecked(true);
    date(QStringLiteral("Data_doc_reg"))->setFocus();
}

void RegPlataDocument::onChooser(const QString& box)
{
    // The pick serves this generation only: neither the chart nor the
    // document type changes.
    if (box == QLatin1String("Jurnal")) {
        if (const auto row = nomenclatures::choose(QStringLiteral("TfrmJurnal")))
            text(QStringLiteral("Jurnal"))->setText(row->value(QStringLiteral("jurnal")).toString());
        return;
    }
    // Cont_Reg is the only other chooser, so it needs no test. Both halves of the account are
    // taken from the same row.
    const auto row =
        nomenclatures::choose(QStringLiteral("TfrmConta_part"),
                              {{QStringLiteral("moneda"), vMoneda}, {QStringLiteral("conts"), QStringLiteral("%")}});
    if (!row)
        return;
    text(QStringLiteral("Cont_Reg"))->setText(row->value(QStringLiteral("conts")).toString());
    text(QStringLiteral("Cont_Reg_A"))->setText(row->value(QStringLiteral("conta")).toString());
}

// Gives the pair as the boxes hold it. TfrmDVIPlata_reg replaces this with a lookup in the chart.
std::pair<QString, QString> RegPlataDocument::contPlata() const
{
    return {text(QStringLiteral("Cont_Reg"))->text(), text(QStringLiteral("Cont_Reg_A"))->text()};
}

// Writes the Reg_PL row for both settlement forms. What differs between them comes from
// contPlata(), monedaPlata(), cursPlata() and vReprezentand, so a new form of this kind supplies
// those and leaves this method alone.
PaymentRows RegPlataDocument::rows()
{
    PaymentRows r;
    r.dataDoc = date(QStringLiteral("Data_doc_reg"))->date();
    r.tipDoc = QStringLiteral("Reg_PL");
    r.nrDoc = text(QStringLiteral("Nr_doc_Reg"))->text().trimmed();
    const double valoare = parseAmount(text(QStringLiteral("Valoare_Reg"))->text());
    const auto [conts, conta] = contPlata();
    r.doc = {{QStringLiteral("conts_doc"), conts},
             {QStringLiteral("conta_doc"), conta},
             {QStringLiteral("jurnal"), text(QStringLiteral("Jurnal"))->text()},
             {QStringLiteral("val_mon"), valoare},
             {QStringLiteral("moneda"), monedaPlata()},
             {QStringLiteral("curs"), cursPlata()},
             {QStringLiteral("reprezentind"), vReprezentand},
             {QStringLiteral("da_nu_contare"), check(QStringLiteral("da_nu_contare"))->isChecked()}};
    r.valFin = valoare;
    r.valCom = valoare;
    r.daNuGarantie = check(QStringLiteral("da_nu_garantie"))->isChecked();
    return r;
}

TfrmFactPlata_Reg_Ext::TfrmFactPlata_Reg_Ext(QWidget* parent)
    : RegPlataDocument(QStringLiteral("Reglare plata factura externa"), parent)
{
    setObjectName(QStringLiteral("frmFactPlata_Reg_Ext"));
}

void TfrmFactPlata_Reg_Ext::prepare()
{
    // The first expense account, in the chart's order.
    const db::Result acc = core::pg().exec(
        QStringLiteral(R"(select conts, conta from conta where conts like '6%' order by conts, conta limit 1)"));
    text(QStringLiteral("Cont_Reg"))->setText(acc.rowCount() ? acc.value(0, 0).toString() : QString());
    text(QStringLiteral("Cont_Reg_A"))->setText(acc.rowCount() ? acc.value(0, 1).toString() : QString());
    // rows() of the base class writes this text as reprezentind, so it must be set before the
    // button is pressed.
    vReprezentand = QStringLiteral("Regl.Plata Fact.") + vNrDoc + QStringLiteral(" din ")
                    + vDataDoc.toString(QStringLiteral("dd.MM.yyyy"));
    proposeJournalAndNumber(vDataDoc);
    text(QStringLiteral("Valoare_Reg"))->setText(formatGeneral(docbase::restNeachitat(vFactura)));
}

// Does more than refuse: it also looks up the rate that m_curs holds. The day may have been
// changed since the last press, so the rate is read again each time. genereaza() calls this before
// rows(), which makes m_curs current by the time the row is built.
QString TfrmFactPlata_Reg_Ext::refusal()
{
    const QDate data = date(QStringLiteral("Data_doc_reg"))->date();
    m_curs = 1;
    if (vMoneda != kLeiGenerator) {
        const QVariant curs = core::pg().scalar(
            QStringLiteral(R"(select curs_bnr from curs where data_curs = :data_reg and moneda = :moneda_reg)"),
            db::Params().set(QStringLiteral("data_reg"), data).set(QStringLiteral("moneda_reg"), vMoneda));
        // A missing rate is told before the date is checked, so with both wrong the user first
        // sees the message about the rate.
        if (curs.isNull())
            return QStringLiteral("Completati cursul monedei facturii la data reglarii, apoi generati reglarea !!");
        m_curs = curs.toDouble();
    }
    if (data < vDataDoc)
        return QStringLiteral("Data platii nu poate fi mai mica decat data Facturii!");
    return {};
}

TfrmDVIPlata_reg::TfrmDVIPlata_reg(QWidget* parent) : RegPlataDocument(QStringLiteral("Reglare plata DVI"), parent)
{
    setObjectName(QStringLiteral("frmDVIPlata_reg"));
}

void TfrmDVIPlata_reg::prepare()
{
    // Uses the Reg_PL rule in Lei whatever vMoneda holds, unlike TfrmFactPlataRegl, which asks for
    // the rule in the invoice's currency.
    const db::Result acc = core::pg().exec(QStringLiteral(
        R"(select conts_doc as conts, conta_doc as conta, moneda from regula_contare where tip_doc = 'Reg_PL' and moneda = 'Lei')"));
    text(QStringLiteral("Cont_Reg"))->setText(acc.rowCount() ? acc.value(0, 0).toString() : QString());
    text(QStringLiteral("Cont_Reg_A"))->setText(acc.rowCount() ? acc.value(0, 1).toString() : QString());
    // Proposes today, not the document's day as the other settlements do, and numbers the
    // settlement for today as well.
    proposeJournalAndNumber(ui::clock().today());
    // A plain difference of two figures, without the docbase rest functions: valMon 1000 and
    // valMonPl 400 propose 600.
    text(QStringLiteral("Valoare_Reg"))->setText(formatGeneral(vFactura.valMon - vFactura.valMonPl));
}

QString TfrmDVIPlata_reg::refusal()
{
    if (date(QStringLiteral("Data_doc_reg"))->date() < vDataDoc)
        return QStringLiteral("Data platii nu poate fi mai mica decat data Documentului!");
    return {};
}

// Called from RegPlataDocument::rows(), so the chart is asked when the button is pressed and not
// when the form opens. Both halves must match one row; otherwise empty texts are written as the
// accounts.
std::pair<QString, QString> TfrmDVIPlata_reg::contPlata() const
{
    // The pair as the chart of accounts holds it; none when it is not there.
    const db::Result acc =
        core::pg().exec(QStringLiteral(R"(select conts, conta from conta where conts = :conts and conta = :conta)"),
                        db::Params()
                            .set(QStringLiteral("conts"), text(QStringLiteral("Cont_Reg"))->text())
                            .set(QStringLiteral("conta"), text(QStringLiteral("Cont_Reg_A"))->text()));
    if (!acc.rowCount())
        return {};
    return {acc.value(0, 0).toString(), acc.value(0, 1).toString()};
}

// ---------------------------------------------------------------- sundry document

TfrmDIV_PLdinDocCom::TfrmDIV_PLdinDocCom(QWidget* parent) : ui::Form(parent)
{
    // This form has no rows() or write(): ok() leaves the document and its link to one server
    // function. The opener must fill rest and the three key fields before the showing.
    setObjectName(QStringLiteral("frmDIV_PLdinDocCom"));
    setWindowTitle(QStringLiteral("DIV_PL"));
    auto* l = new QFormLayout(this);
    l->addRow(new QLabel(QStringLiteral("Se va genera un document DIV_PL cu:"), this));
    Data = ui::dateBox(this, "Data");
    l->addRow(QStringLiteral("Data"), Data);
    Valoare = new QLineEdit(this);
    Valoare->setObjectName(QStringLiteral("Valoare"));
    l->addRow(QStringLiteral("Valoare"), Valoare);
    l->addRow(new QLabel(QStringLiteral("Se va conta automat si se va asocia documentului comercial."), this));
    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    connect(btnOk, &QPushButton::clicked, this, [this] { core::runReported([this] { ok(); }); });
    l->addRow(btnOk);
}

void TfrmDIV_PLdinDocCom::formShow()
{
    Data->setDate(ui::clock().today());
    Valoare->setText(formatGeneral(rest));
    // ok() leaves the button disabled after a success, so each showing enables it again.
    btnOk->setEnabled(true);
}

void TfrmDIV_PLdinDocCom::ok()
{
    // The disabled button also marks that the document has been made, so a call that does not come
    // from a click generates no second one.
    if (!btnOk->isEnabled())
        return;
    const double valoare = parseAmount(Valoare->text());
    // The number goes in as a null with its type stated, because PostgreSQL chooses a function by
    // the types of its arguments. The function gives back the number of the new document, which
    // the message below shows.
    const db::Result r = core::pg().exec(
        QStringLiteral(R"(select o_ins_doc_financiar(:pemitent, :pdatadocfin, :ptipdocfin, :pnrdocfin, :pdatadoccom,
                            :ptipdoccom, :pnrdoccom, :pvalmon) as pnrdocfin)"),
        db::Params()
            .set(QStringLiteral("pemitent"), core::gEmitent)
            .set(QStringLiteral("pdatadocfin"), Data->date())
            .set(QStringLiteral("ptipdocfin"), QStringLiteral("DIV_PL"))
            .setNull(QStringLiteral("pnrdocfin"), db::ParamType::Text)
            .set(QStringLiteral("pdatadoccom"), vDataDoc)
            .set(QStringLiteral("ptipdoccom"), vTipDoc)
            .set(QStringLiteral("pnrdoccom"), vNrDoc)
            .set(QStringLiteral("pvalmon"), valoare, db::ParamType::Float8));
    // Reached only when the call did not throw, so after an error the button stays enabled and the
    // user can try again.
    btnOk->setEnabled(false);
    ui::dialogs().information(QStringLiteral("S-a generat documentul financiar DIV_PL cu numarul ")
                              + r.value(0, 0).toString() + QStringLiteral(" si s-a repartizat pe factura."));
}

// ---------------------------------------------------------------- the older editor's twins

TfrmFactPlata::TfrmFactPlata(QWidget* parent) : TfrmFactPlataChitanta(parent)
{
    // The cash payment for the older editor. Desk, currency, rate and accounts are locked here and
    // change only through the chooser or the date, so the handler for a typed desk in the base
    // class returns at once.
    setObjectName(QStringLiteral("frmFactPlata"));
    setWindowTitle(QStringLiteral("Generare Chitanta de plata"));
    for (const char* n : {"Casa", "Moneda", "Curs", "conts_doc", "conta_doc"})
        text(QString::fromLatin1(n))->setReadOnly(true);
    // Any new date, the showing's own included, looks the rate up again.
    connect(date(QStringLiteral("DataDoc")), &QDateEdit::dateChanged, this, [this] {
        // setDate() in the base class's prepare() also emits dateChanged, at a time when the desk
        // is not yet applied. m_pregatire silences that one, and prepare() asks for the rate
        // itself afterwards.
        if (!isVisible() || m_pregatire)
            return;
        core::runReported([this] {
            if (text(QStringLiteral("Moneda"))->text().trimmed().isEmpty())
                ui::dialogs().information(QStringLiteral("Alegeti mai intai o casa!"));
            else
                citesteCurs();
        });
    });
}

void TfrmFactPlata::prepare()
{
    {
        // The flag goes back to its old value at the end of the block, also when the base class
        // throws; left set, it would make the form ignore later changes of the date.
        const QScopedValueRollback pregatire(m_pregatire, true);
        TfrmFactPlataChitanta::prepare();
    }
    // The base class has just put in the invoice's rate. It is replaced here by the rate in curs
    // for the day in DataDoc, which at this point is the invoice's day. An empty currency means
    // that there is no desk to pay from.
    if (text(QStringLiteral("Moneda"))->text().trimmed().isEmpty())
        ui::dialogs().information(QStringLiteral("Alegeti mai intai o casa!"));
    else
        citesteCurs();
}

std::vector<std::pair<QString, db::Params>> TfrmFactPlata::showingReads() const
{
    // With the desk, the rate of the invoice's currency on the invoice's day:
    // the currency and the day the showing proposes.
    std::vector<std::pair<QString, db::Params>> reads = TfrmFactPlataChitanta::showingReads();
    // Follows what prepare() will ask. No reads from the base class mean that the issuer has no
    // desk, and then no rate is looked up; Lei needs none either.
    if (!reads.empty() && !vMoneda.trimmed().isEmpty() && vMoneda.trimmed() != kLeiGenerator)
        reads.push_back(cursRead(vMoneda.trimmed(), vDataDoc));
    return reads;
}

QString TfrmFactPlata::refusal()
{
    // Comes before the base class's checks, which may convert the amount with this rate and would
    // raise on an empty text. The box is locked, so picking the desk again is the way to fill it.
    if (text(QStringLiteral("Curs"))->text().trimmed().isEmpty())
        return QStringLiteral("Completati cursul BNR in nomenclator si realegeti casa!");
    return TfrmFactPlataChitanta::refusal();
}

PaymentRows TfrmFactPlata::rows()
{
    // the journal of the issuer's own desk, as the payment is written
    PaymentRows r = TfrmFactPlataChitanta::rows();
    // Taken out before the query for the same column goes in: write() lists the columns of both
    // maps, and PostgreSQL refuses an insert that names a column twice.
    r.doc.remove(QStringLiteral("jurnal"));
    // The parameter is called pemitent_casa, so it cannot collide with the one that write() names
    // after the emitent column. When the issuer has no desk the query gives no row and the journal
    // is null.
    r.docQueries.insert(QStringLiteral("jurnal"),
                        {QStringLiteral(R"(select casa.jurnal
  from emitent join casa on casa.casa = emitent.casa
 where emitent.emitent = :pemitent_casa)"),
                         db::Params().set(QStringLiteral("pemitent_casa"), core::gEmitent, db::ParamType::Text)});
    return r;
}

TfrmFactPlata_Decont::TfrmFactPlata_Decont(QWidget* parent) : TfrmFactPlataDecont(parent)
{
    setObjectName(QStringLiteral("frmFactPlata_Decont"));
}

PaymentRows TfrmFactPlata_Decont::rows()
{
    PaymentRows r = TfrmFactPlataDecont::rows();
    // insert() replaces the journal that the base class took from the invoice.
    r.doc.insert(QStringLiteral("jurnal"), QStringLiteral("Casa"));
    return r;
}

TfrmFactPlata_Regl::TfrmFactPlata_Regl(QWidget* parent) : TfrmFactPlataRegl(parent)
{
    // Only the object name differs here; the boxes and steps are those of the base class.
    setObjectName(QStringLiteral("frmFactPlata_Regl"));
}

TfrmFactPlataCEC_PL::TfrmFactPlataCEC_PL(QWidget* parent) : TfrmFactPlataCEC_BO(parent)
{
    setObjectName(QStringLiteral("frmFactPlataCEC_PL"));
    setWindowTitle(QStringLiteral("frmFactPlataCEC_BO_PL"));
    // Hidden but still needed: the base class fills this box in prepare() and parses it in rows(),
    // so it must stay in the list.
    text(QStringLiteral("ValoareFactura"))->setVisible(false);
}

void TfrmFactPlataCEC_PL::prepare()
{
    // Read again at each showing, because the same form serves both document types and the action
    // sets the global just before opening it.
    vTipDocFin = core::gTipDocPlata;
    TfrmFactPlataCEC_BO::prepare();
}

PaymentRows TfrmFactPlataCEC_PL::rows()
{
    PaymentRows r = TfrmFactPlataCEC_BO::rows();
    // The hidden box still holds the proposed rest. When 40 is paid of a rest of 100, it would
    // settle 100 on the invoice, so the amount paid is used for both sides of the link.
    r.valCom = r.valFin;
    // Replaces the description set by the base class with the shorter form that TfrmFactPlataRegl
    // also writes.
    r.doc.insert(QStringLiteral("reprezentind"),
                 QStringLiteral("FactFI ") + vNrDoc + u'/' + vDataDoc.toString(QStringLiteral("dd.MM.yyyy")));
    return r;
}

TfrmGenDIV_PLdinDocCom::TfrmGenDIV_PLdinDocCom(QWidget* parent) : TfrmDIV_PLdinDocCom(parent)
{
    setObjectName(QStringLiteral("frmGenDIV_PLdinDocCom"));
}

void TfrmGenDIV_PLdinDocCom::formShow()
{
    // Must come before the base class's formShow(), which copies rest into the Valoare box; set
    // afterwards, it would leave the earlier figure on show.
    rest = core::gRestDePlata;
    TfrmDIV_PLdinDocCom::formShow();
}

} // namespace yrk::payments
