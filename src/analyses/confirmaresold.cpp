/*
 * Builds a working list of partners who still have something to pay, shows it in a grid, and mails
 * or previews a statement for the rows chosen there. formShow proposes the dates, cauta turns them
 * into the temporary table temp_confirmari_sold and opens dsConfirmariSold on it, and only then do
 * trimite and vizualizare have rows to work on. Both go through randeaza, which takes the partner
 * and dates from the dataset's current record, so the caller must place that record first. The
 * table, its dataset and the log writes all use pgConn(), because a temporary table exists only
 * for the session that created it.
 */
#include "analyses/confirmaresold.h"

#include "analyses/queryanalysis.h"
#include "analysisframe/exportpair.h"
#include "core/errorreport.h"
#include "core/frmprocedures.h"
#include "core/globals.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/periodrow.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/datebox.h"
#include "platform/ui/services.h"
#include "services/mail/frmmailutilities.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace yrk::analyses {

namespace {

// One row per partner with a rest to pay at the two dates.
const char* const kSqlConstruieste = R"(
create temporary table temp_confirmari_sold as
select v.partener, p.gr_partener, p.email_adr, p.data_email_confirmare_sold_cl, p.data_email_instiintare_plata,
       p.da_nu_persoana_juridica,
       sum(v.rest_mon_com * coalesce(v.curs_reevaluare, v.curs))::numeric(18,2) as rest_lei_reevaluat,
       sum(v.rest_mon_com_fara_previz * coalesce(v.curs_reevaluare, v.curs))::numeric(18,2)
           as rest_lei_fara_previz_reevaluat,
       max(v.nr_zile_scadenta_intirz) as max_zile_intirz,
       v.data_sf as data_sold, v.data_sf_f as data_sold_f
  from view_doc_com_rest_cu_avans v
  join partener p on p.partener = v.partener
 where v.urm_plata and (v.rest_mon_com_fara_previz <> 0 or v.rest_mon_com <> 0)
 group by v.partener, p.gr_partener, p.email_adr, p.data_email_confirmare_sold_cl, p.data_email_instiintare_plata,
          p.da_nu_persoana_juridica, v.data_sf, v.data_sf_f
having sum(v.rest_mon_com * coalesce(v.curs_reevaluare, v.curs)) <> 0
    or sum(v.rest_mon_com_fara_previz * coalesce(v.curs_reevaluare, v.curs)) <> 0
 order by v.partener
)";

// Reads a snapshot, so it can be opened only after cauta has created the table. The stamp set by
// trimite goes to partener and not to this copy, so the grid keeps the earlier date until the next
// search.
const char* const kSqlGrid = R"(select * from temp_confirmari_sold order by partener)";

const char* const kSqlEmitent = R"(select * from emitent where emitent = :emitent)";

// The eroare column is what tells the outcomes apart: null for a mail that went out, the word
// eroare for one that did not.
const char* const kSqlLog = R"(
insert into cron_mail_log (data_log, lista, email_adr, partener, periodicitate, eroare)
values (localtimestamp, :lista, :email_adr, :partener, 'Manual', :eroare)
)";

// In PostgreSQL localtimestamp is the start time of the transaction, so this stamp and the log row
// written in the same transaction carry the same moment.
const char* const kSqlStampila = R"(
update partener set data_email_confirmare_sold_cl = localtimestamp where partener = :partener
)";

// The partner as an SQL string for the report service's WHERE text: the
// service reads it as a literal, quotes doubled.
QString literal(const QString& s)
{
    // The copy is needed because replace changes the string in place. D'Or SRL becomes 'D''Or
    // SRL', which the server reads back as the original name; without the doubling the text would
    // end at the inner quote.
    return u'\'' + QString(s).replace(u'\'', QStringLiteral("''")) + u'\'';
}

} // namespace

// Builds the window without running a query. dsConfirmariSold gets its SQL here but stays closed,
// since its table does not exist before the first cauta.
TfrmConfirmareSoldFurnizor::TfrmConfirmareSoldFurnizor(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmConfirmareSoldFurnizor"));
    setWindowTitle(QStringLiteral("Transmitere mailuri la partenerii cu rest de plata la o anumita data"));
    auto* l = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* perioada = new QGroupBox(QStringLiteral(" Data la care se calculeaza restul de plata  "), this);
    auto* pl = new QGridLayout(perioada);
    cxDateEdit1 = ui::dateBox(perioada, "cxDateEdit1");
    cxDateEdit2 = ui::dateBox(perioada, "cxDateEdit2");
    pl->addWidget(new QLabel(QStringLiteral("Facturi pana la"), perioada), 0, 0);
    pl->addWidget(cxDateEdit1, 0, 1);
    pl->addWidget(new QLabel(QStringLiteral("Plati pana la"), perioada), 1, 0);
    pl->addWidget(cxDateEdit2, 1, 1);
    top->addWidget(perioada);
    btnCauta = new QPushButton(QStringLiteral("Cauta"), this);
    btnCauta->setObjectName(QStringLiteral("cxButton1"));
    top->addWidget(btnCauta);
    auto* sablon = new QGroupBox(QStringLiteral(" ExtrasDeCont (JavaWebService) "), this);
    auto* sl = new QVBoxLayout(sablon);
    cxComboBox1 = new QComboBox(sablon);
    cxComboBox1->setObjectName(QStringLiteral("cxComboBox1"));
    cxComboBox1->setMinimumWidth(220);
    sl->addWidget(cxComboBox1);
    chkSendNou = new QCheckBox(QStringLiteral("Send email NOU"), sablon);
    chkSendNou->setObjectName(QStringLiteral("cxCheckBox1"));
    chkSendNou->setChecked(true);
    sl->addWidget(chkSendNou);
    top->addWidget(sablon);
    auto* instructiuni = new QLabel(
        QStringLiteral("1. Selectati partenerii la care doriti sa transmiteti email-uri.\n"
                       "Pentru selectii multiple de parteneri folositi combinatiile CTRL+Mouse left click sau "
                       "SHIFT+Mouse left click.\n2. Apasati butoanele de transmitere."),
        this);
    instructiuni->setWordWrap(true);
    top->addWidget(instructiuni, 1);
    l->addLayout(top);

    // It must share the connection on which cauta creates the temporary table; on another session
    // the select would not find it.
    dsConfirmariSold = new db::Dataset(pgConn(), this);
    dsConfirmariSold->setObjectName(QStringLiteral("dsConfirmariSold"));
    dsConfirmariSold->setSql(QString::fromLatin1(kSqlGrid));
    // An address corrected here is used for the send; partener stays as it is.
    dsConfirmariSold->setUpdateTable(QStringLiteral("temp_confirmari_sold"), {QStringLiteral("partener")});
    cxGrid1 = new grid::DataGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setDataset(dsConfirmariSold);
    grid::GridDescription d;
    d.columns = columns({{"partener", "Partener"},
                         {"email_adr", "EmailAdr"},
                         {"da_nu_persoana_juridica", "PJ"},
                         {"rest_lei_reevaluat", "Rest Lei"},
                         {"rest_lei_fara_previz_reevaluat", "RestLeiFaraPreviz"},
                         {"max_zile_intirz", "MaxZileIntarz"},
                         {"data_email_confirmare_sold_cl", "UltimaConfSold"},
                         {"data_email_instiintare_plata", "UltimaInstiintare"},
                         {"gr_partener", "GrPartener"},
                         {"data_sold", "DataSold"},
                         {"data_sold_f", "DataSoldF"}});
    // Index 0 is partener, the first entry of the list above. It is the key by which an edited row
    // is written back, so a change in the column order must move this mark with it.
    d.columns[0].readOnly = true;
    // Rows come from cauta alone; the user may correct them but neither add nor remove any.
    d.options.appendAllowed = false;
    d.options.deleteAllowed = false;
    d.options.filterRow = true;
    // trimite works through the selected rows, so without multiple selection it could serve one
    // partner per click at most.
    d.options.multiSelect = true;
    cxGrid1->setup(d);
    l->addWidget(cxGrid1, 3);

    auto* butoane = new QHBoxLayout;
    btnTrimite = new QPushButton(QStringLiteral("TRIMITE email Extras De Cont detaliat"), this);
    btnTrimite->setObjectName(QStringLiteral("cxButton2"));
    btnVizualizare = new QPushButton(QStringLiteral("VIZUALIZARE Extras De Cont detaliat"), this);
    btnVizualizare->setObjectName(QStringLiteral("cxButton3"));
    btnLog = new QPushButton(QStringLiteral("Log Email-uri transmise"), this);
    btnLog->setObjectName(QStringLiteral("cxButton4"));
    butoane->addWidget(btnTrimite);
    butoane->addWidget(btnVizualizare);
    butoane->addWidget(btnLog);
    butoane->addSpacing(20);
    analysisframe::ExportPairSpec e;
    e.exportButton = QStringLiteral("cxButton5");
    e.openButton = QStringLiteral("cxButton6");
    exportPair = new analysisframe::ExportPair(e, cxGrid1, this, butoane);
    // The label belongs to the export pair; this member is a second pointer to it, so the pair has
    // to be created first.
    lblExportString = exportPair->lblExportString;
    l->addLayout(butoane);

    cxMemoErr = new QPlainTextEdit(this);
    cxMemoErr->setObjectName(QStringLiteral("cxMemoErr"));
    cxMemoErr->setReadOnly(true);
    l->addWidget(cxMemoErr, 1);

    connect(btnCauta, &QPushButton::clicked, this, [this] { core::runReported([this] { cauta(); }); });
    connect(btnTrimite, &QPushButton::clicked, this, [this] { core::runReported([this] { trimite(); }); });
    connect(btnVizualizare, &QPushButton::clicked, this, [this] { core::runReported([this] { vizualizare(); }); });
    connect(btnLog, &QPushButton::clicked, this, [this] { core::runReported([this] { logEmail(); }); });
    resize(1200, 720);
}

// The two empty entries give two blank lines before the closing thanks. Lines are joined with CR
// LF, the line ending of mail text.
QString TfrmConfirmareSoldFurnizor::corpImplicit()
{
    return QStringList{QStringLiteral("Stimate partener, "),
                       QStringLiteral("Atasat va transmitem prezenta informare."),
                       QStringLiteral("In asteptarea raspunsului d-voastra,"),
                       QString(),
                       QString(),
                       QStringLiteral("Va multumim.")}
        .join(QStringLiteral("\r\n"));
}

// Puts both dates back to the proposed value whenever it runs, so dates typed earlier are not
// kept, and fills the template list with its first entry selected.
void TfrmConfirmareSoldFurnizor::formShow()
{
    const QDate today = ui::clock().today();
    // The last day of the previous month: on 15 March 2024 the first of the month is 1 March, and
    // one day less is 29 February. In January the same step gives 31 December of the year before.
    const QDate last = QDate(today.year(), today.month(), 1).addDays(-1);
    cxDateEdit1->setDate(last);
    cxDateEdit2->setDate(last);
    core::procedures().umpleComboBoxTipizate(cxComboBox1, QStringLiteral("ExtrContFurnD"), true, false);
    if (cxComboBox1->count() > 0)
        cxComboBox1->setCurrentIndex(0);
}

// Closes the grid's dataset, stores the dates and rebuilds the table in one transaction, then
// opens the dataset again. If a step throws, the reopening is not reached and the grid stays
// without rows.
void TfrmConfirmareSoldFurnizor::cauta()
{
    db::Connection* c = dsConfirmariSold->connection();
    dsConfirmariSold->close();
    {
        db::Transaction t(*c);
        // The building query has no parameters: the dates reach it through this row and come back
        // as data_sf and data_sf_f, so the row must be written before the query runs.
        db::writePeriodRow(*c, db::Params()
                                   .set(QStringLiteral("data_sf"), cxDateEdit1->date(), db::ParamType::Date)
                                   .set(QStringLiteral("data_sf_f"), cxDateEdit2->date(), db::ParamType::Date));
        // The pg_temp prefix limits the drop to this session's temporary table, so a permanent
        // table of the same name could not be hit. On the first search there is nothing to drop,
        // hence "if exists".
        c->exec(QStringLiteral("drop table if exists pg_temp.temp_confirmari_sold"));
        c->exec(QString::fromLatin1(kSqlConstruieste));
        t.commit();
    }
    dsConfirmariSold->open();
}

// Renders the statement of the dataset's current record and returns the path of the PDF. The dates
// are read from the record and not from the date boxes, so the statement agrees with the amounts
// listed even if the boxes were changed after the search.
QString TfrmConfirmareSoldFurnizor::randeaza(const QString& fisier, int exemplare)
{
    const QString partener = dsConfirmariSold->value(QStringLiteral("partener")).toString();
    const QDate sold = dsConfirmariSold->value(QStringLiteral("data_sold")).toDate();
    const QDate soldF = dsConfirmariSold->value(QStringLiteral("data_sold_f")).toDate();
    core::TfrmProcedures& p = core::procedures();
    // The fourth date is the limit for payments, the other five the limit for invoices. For the
    // partner D'Or SRL the filter reads: where partener = 'D''Or SRL'. The template comes from the
    // combo box at the moment of the call.
    p.printRaportDataList(sold, sold, sold, soldF, sold, sold, QStringLiteral("Lei"), 1, QString(),
                          QStringLiteral("where partener = ") + literal(partener), cxComboBox1->currentText(), fisier,
                          QStringLiteral("Open"), exemplare);
    // The file the routine has just written.
    return p.fncGetTempDirectory() + core::TfrmProcedures::cleanFileName(fisier) + QStringLiteral(".pdf");
}

// Takes the selected rows one by one: render, mail, log, report in the memo. The file name is the
// same for each partner, so a row's attachment has to be handed to the mailer before the next row
// is rendered.
void TfrmConfirmareSoldFurnizor::trimite()
{
    // Writes an address still being edited into the table before the rows are read, so that the
    // corrected one is used.
    if (dsConfirmariSold->isOpen())
        dsConfirmariSold->post();
    db::Connection* c = pgConn();
    const QString eu = c->scalar(QStringLiteral("select eu from eu")).toString();
    // A null or empty setting both turn into an empty string here, which selects the built-in body
    // below.
    const QString configurat =
        c->scalar(QStringLiteral("select text_body_mail_confirmare_sold from config_yrk")).toString();
    const QString sablon = cxComboBox1->currentText();
    const QString subiect = QStringLiteral("Extras de Cont - ") + eu;
    const QString corp = configurat.isEmpty() ? corpImplicit() : configurat;

    QStringList memo;
    // Rewrites the whole memo from the collected lines at each call, so after a fault halfway the
    // memo still lists the partners already handled.
    auto scrie = [&](const QString& linie) {
        memo << linie;
        cxMemoErr->setPlainText(memo.join(u'\n'));
    };
    cxMemoErr->clear();
    const db::Result em = c->exec(QString::fromLatin1(kSqlEmitent),
                                  db::Params().set(QStringLiteral("emitent"), core::gEmitent, db::ParamType::Text));
    // Without a row for the issuing company each setting is an invalid QVariant, which converts to
    // empty text, port 0 and no secure connection.
    auto setare = [&](const char* f) { return em.rowCount() ? em.value(0, QString::fromLatin1(f)) : QVariant(); };
    const QString host = setare("em_outgoing_email_server").toString();
    const int port = setare("em_outgoing_email_port").toInt();
    const bool tls = setare("em_outgoing_email_secure").toBool();
    const QString user = setare("em_outgoing_email_user").toString();
    const QString parola = setare("em_outgoing_email_psw").toString();
    const QString expeditor = setare("em_email_adr").toString();

    services::mail::TfrmMailUtilities& mail = services::mail::mailUtilities();
    int transmise = 0;
    // If no search was made the loop is skipped and only the closing lines reach the memo.
    if (dsConfirmariSold->isOpen()) {
        for (int rand : cxGrid1->selectedDatasetRows()) {
            // The grid counts dataset rows from 0 and the dataset counts records from 1, so row 0
            // is record 1. Everything below, randeaza included, reads the record set here.
            dsConfirmariSold->setRecNo(rand + 1);
            const QString partener = dsConfirmariSold->value(QStringLiteral("partener")).toString();
            const QString adresa = dsConfirmariSold->value(QStringLiteral("email_adr")).toString();
            // A rendering fault stops here: the rows before keep their log and stamp.
            const QString atasament = randeaza(QStringLiteral("ExtrasContD"), 0);
            // Both routines take the same arguments in the same order, password before user, and
            // leave their outcome in the fields of the shared mail object, read below.
            if (chkSendNou->isChecked())
                mail.SendMail_New(host, port, tls, parola, user, expeditor, adresa, subiect, corp, atasament);
            else
                mail.SendMail(host, port, tls, parola, user, expeditor, adresa, subiect, corp, atasament);
            const bool trimis = mail.da_nu_transmis;
            {
                // One transaction per partner: the log row and the stamp are stored together or
                // not at all, and a fault at a later partner does not undo those already
                // committed.
                db::Transaction t(*c);
                c->exec(QString::fromLatin1(kSqlLog),
                        db::Params()
                            .set(QStringLiteral("lista"), sablon, db::ParamType::Text)
                            .set(QStringLiteral("email_adr"), dsConfirmariSold->value(QStringLiteral("email_adr")),
                                 db::ParamType::Text)
                            .set(QStringLiteral("partener"), partener, db::ParamType::Text)
                            .set(QStringLiteral("eroare"), trimis ? QVariant() : QVariant(QStringLiteral("eroare")),
                                 db::ParamType::Text));
                if (trimis)
                    c->exec(QString::fromLatin1(kSqlStampila),
                            db::Params().set(QStringLiteral("partener"), partener, db::ParamType::Text));
                t.commit();
            }
            if (trimis) {
                scrie(partener);
                ++transmise;
            } else {
                // A refused mail does not end the run: the server's messages are listed under the
                // partner's name and the loop goes on with the next row.
                scrie(QStringLiteral("Mail NETRANSMIS la partenerul ") + partener);
                for (const QString& linie : mail.emailServerMessage)
                    scrie(linie);
            }
        }
    }
    scrie(QString());
    scrie(QStringLiteral("-----------------------------------"));
    scrie(QStringLiteral("S-a incercat transmiterea pentru  %1 e-mail-uri.").arg(transmise));
}

// Previews the current row, not the selection, and neither logs nor stamps anything. It uses a
// file name other than that of trimite, so a preview does not overwrite an attachment.
void TfrmConfirmareSoldFurnizor::vizualizare()
{
    if (!dsConfirmariSold->isOpen() || dsConfirmariSold->currentRow() < 0)
        return;
    ui::WaitCursor wait;
    randeaza(QStringLiteral("ExtrasContFurnD"), 1);
}

void TfrmConfirmareSoldFurnizor::logEmail()
{
    // The log window is found by its class name in the registry, so this code does not depend on
    // its type; a null result becomes a message for the user.
    ui::Form* f = ui::FormRegistry::instance().get(QStringLiteral("TfrmVizualizareEmail"));
    if (!f)
        throw db::UserError(QStringLiteral("Fereastra TfrmVizualizareEmail nu este disponibila."));
    f->show();
    f->raise();
}

void registerStatementForms()
{
    // Has to run before the window is requested from the form registry by this name.
    ui::registerFormClass<TfrmConfirmareSoldFurnizor>(QStringLiteral("TfrmConfirmareSoldFurnizor"));
}

} // namespace yrk::analyses
