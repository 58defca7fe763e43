/*
 * Builds the descriptions that turn one form into several XML importers, and runs that form
 * against the FTP server and the database. xmlFtpMembers() composes the SQL text, folders and
 * captions of each member beforehand, so the form's methods run ready statements and only bind
 * values. Work passes through the log table: fetch() fills it, processAll() and processCurrent()
 * hand its rows to a server function by their data_log, and deleteLog() clears it. The grid shows
 * that table through dsLog, which has to be refreshed after a server call because the statements
 * run beside it. The launchers at the end open the importers by class name through the form
 * registry.
 */
#include "xmlftp.h"

#include "core/pg.h"
#include "textfile.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/globals.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/errortext.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/gridstyle.h"
#include "platform/ui/services.h"
#include "services/ftp/ftptransport.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace yrk::importers {

namespace {

namespace ftp = services::ftp;

// Describes a member whose FTP settings are in ws_pss. The same processFn serves both buttons:
// allStatement calls it once per unprocessed row, currentCall once for the chosen row. Function
// and table names are written into the SQL text because they cannot be bound, so they must come
// from literals in the program.
XmlFtpSpec pss(const char* cls, const char* title, const char* folder, const char* store, const char* done,
               const char* log, const char* fetchCaption, const char* fetchMessage, const char* allCaption,
               const char* processFn, const char* currentCaption)
{
    XmlFtpSpec s;
    s.className = QString::fromLatin1(cls);
    s.title = QString::fromLatin1(title);
    s.settingsTable = QStringLiteral("ws_pss");
    s.folder = QString::fromLatin1(folder);
    // Only %1 is replaced here; :pxml and :pnumefisier stay in the text as placeholders for
    // fetch() to bind. With o_import_xml_prosoftsolution the result is "SELECT * FROM
    // o_import_xml_prosoftsolution(:pxml, :pnumefisier)".
    s.storeCall = QStringLiteral("SELECT * FROM %1(:pxml, :pnumefisier)").arg(QString::fromLatin1(store));
    s.doneFolder = QString::fromLatin1(done);
    s.logTable = QString::fromLatin1(log);
    s.xmlColumn = QStringLiteral("xml_prosoftsolution");
    // A refused file's name goes into tip_doc, which the grid shows anyway; the constructor
    // therefore adds no separate file name column for these members.
    s.nameColumn = QStringLiteral("tip_doc");
    s.fetchCaption = QString::fromLatin1(fetchCaption);
    s.fetchMessage = QString::fromLatin1(fetchMessage);
    s.allCaption = QString::fromLatin1(allCaption);
    // The inner select puts the waiting rows in data_log order before the function is called on
    // them. It is a single statement, so an error raised out of one call fails it whole and undoes
    // what the earlier calls wrote.
    s.allStatement = QStringLiteral("select %1(:pEmitent, x.data_log) from (select data_log from %2 where "
                                    "data_preluare is null order by data_log) x")
                         .arg(QString::fromLatin1(processFn), s.logTable);
    s.currentCaption = QString::fromLatin1(currentCaption);
    s.currentCall = QStringLiteral("SELECT * FROM %1(:pemitent, :pdatalog)").arg(QString::fromLatin1(processFn));
    s.deleteCaption = QStringLiteral("Sterge log");
    s.deleteQuestion = QStringLiteral("Sunteti sigur ca doriti stergerea log-ului ?");
    // Has no condition: processed rows go together with the waiting ones, unlike the delete that
    // dataKlas() composes.
    s.deleteStatement = QStringLiteral("delete from %1;").arg(s.logTable);
    s.refreshOnlyAfterYes = true;
    return s;
}

// Describes a member whose FTP settings are in config_dataklas. The members read the same root
// folder, so the prefix decides which files belong to whom. The three filters may be null, meaning
// no restriction by kind: filter limits the rows shown, allFilter the rows processed together,
// deleteFilter the rows deleted.
XmlFtpSpec dataKlas(const char* cls, const char* title, const char* prefix, const char* store, const char* log,
                    const char* filter, const char* fetchCaption, const char* fetchMessage, const char* allCaption,
                    const char* processFn, const char* allFilter, const char* currentCaption, const char* deleteCaption,
                    const char* deleteQuestion, const char* deleteFilter)
{
    XmlFtpSpec s;
    s.className = QString::fromLatin1(cls);
    s.title = QString::fromLatin1(title);
    s.settingsTable = QStringLiteral("config_dataklas");
    s.folder = QStringLiteral("/");
    s.prefix = QString::fromLatin1(prefix);
    s.storeCall = QStringLiteral("SELECT * FROM %1(:pxml, :pnumefisier)").arg(QString::fromLatin1(store));
    s.doneFolder = QStringLiteral("/okXML/");
    s.logTable = QString::fromLatin1(log);
    // A refused file's row names no kind of document, only the file: the
    // member whose files start with its prefix shows it and deletes it.
    const auto withRefused = [&](const char* kinds) {
        // For the prefix factura_furnizor and the kind FactFI this gives "tip_doc ilike '%FactFI%'
        // or (tip_doc is null and starts_with(nume_fisier, 'factura_furnizor'))". The result has
        // an "or" at its top level, so whoever joins it to another condition must put it in
        // brackets.
        return QStringLiteral("%1 or (tip_doc is null and starts_with(nume_fisier, '%2'))")
            .arg(QString::fromLatin1(kinds), s.prefix);
    };
    // The lambda reads s.prefix at the moment of the call, so the prefix must already be set by
    // now.
    s.logFilter = filter ? withRefused(filter) : QString();
    s.xmlColumn = QStringLiteral("xml_dataklas");
    s.nameColumn = QStringLiteral("nume_fisier");
    s.fetchCaption = QString::fromLatin1(fetchCaption);
    s.fetchMessage = QString::fromLatin1(fetchMessage);
    s.allCaption = QString::fromLatin1(allCaption);
    // The brackets keep "data_preluare is null" in force for both sides of an "or" in allFilter.
    // Without them "a and b or c" would also pick processed rows that match c. allFilter is not
    // widened with the refused rows: their tip_doc is null, so a test on the kind leaves them out.
    const QString where = QStringLiteral("data_preluare is null")
                          + (allFilter ? QStringLiteral(" and (%1)").arg(QString::fromLatin1(allFilter)) : QString());
    s.allStatement = QStringLiteral("select %1(:pEmitent, x.data_log) from (select data_log from %2 where %3 order by "
                                    "data_log) x")
                         .arg(QString::fromLatin1(processFn), s.logTable, where);
    s.currentCaption = QString::fromLatin1(currentCaption);
    s.currentCall = QStringLiteral("SELECT * FROM %1(:pemitent, :pdatalog)").arg(QString::fromLatin1(processFn));
    s.deleteCaption = QString::fromLatin1(deleteCaption);
    s.deleteQuestion = QString::fromLatin1(deleteQuestion);
    // Takes only rows not yet processed; the brackets matter here too, since without them the "or"
    // of withRefused would reach processed rows. With a null deleteFilter the statement ends after
    // "data_preluare is null".
    s.deleteStatement =
        QStringLiteral("delete from %1 where data_preluare is null%2")
            .arg(s.logTable, deleteFilter ? QStringLiteral(" and (%1)").arg(withRefused(deleteFilter)) : QString());
    return s;
}

// Composes the members in the order xmlFtpMembers() returns them. The BC and FactFI members of
// DataKlas share both the store function and the log table, so their prefixes and filters are what
// keeps their files and rows apart; changing one of them means checking the other.
std::vector<XmlFtpSpec> buildXmlFtp()
{
    std::vector<XmlFtpSpec> v;
    {
        XmlFtpSpec s =
            pss("TfrmImportBC_CasaMarcatPSS_XML", "B_Casa client din fisiere XML ProSoftSolutions", "/TLOGXML/",
                "o_import_xml_prosoftsolution", "/TLOGXML/BCasaPreluate/", "log_prosoftsolution_import_bc_xml",
                "Preluare fisiere XML BC PSS", "Fisierele XML pentru BCasa au fost importate!", "Importa toate BCasa",
                "o_import_xml_prosoftsolution_bc", "Importa BCasa Curent");
        // Makes processAll() and processCurrent() go on to dischargeStock(); no other member sets
        // it.
        s.stockStep = true;
        v.push_back(s);
    }
    v.push_back(pss("TfrmImportFactCI_CasaMarcatPSS_XML", "FactCI client din fisiere XML ProSoftSolutions", "/INVCXML/",
                    "o_import_xml_prosoftsolution_facturi", "/INVCXML/FactCIPreluate/",
                    "log_prosoftsolution_import_fact_xml", "Preluare fisiere XML FactCI PSS",
                    "Fisierele XML pentru FactCI au fost importate!", "Importa toate FactCI",
                    "o_import_xml_prosoftsolution_factura", "Importa FactCI Curent"));
    {
        XmlFtpSpec s = dataKlas("TfrmImportXMLDataKlas_BC", "B_Casa si FactCI client din fisiere XML DataKlas",
                                "bon_casa", "o_import_xml_dataklas_bonuri", "log_dataklas_import_bc_xml",
                                "tip_doc ilike '%F_Client%' or tip_doc ilike '%B_Casa%'",
                                "Preluare fisiere XML BC_FactCI DataKlas",
                                "Fisierele XML pentru BCasa/FactCI au fost importate!", "Importa toate BCasa si FactCI",
                                "o_import_xml_dataklas_bc", "tip_doc ilike '%F_Client%' or tip_doc ilike '%B_Casa%'",
                                "Importa BCasa/ FactCI Curent", "Sterg Toate XML FactCI si BC Nepreluate",
                                "Sunteti sigur ca doriti stergerea XML-urilor pentru FactCI si BC nepreluate?",
                                "tip_doc ilike '%F_Client%' or tip_doc ilike '%B_Casa%'");
        s.refreshAllAfterCurrent = true;
        v.push_back(s);
    }
    {
        XmlFtpSpec s = dataKlas(
            "TfrmImportXMLDataKlas_FactFI", "FactFI client din fisiere XML DataKlas", "factura_furnizor",
            "o_import_xml_dataklas_bonuri", "log_dataklas_import_bc_xml", "tip_doc ilike '%FactFI%'",
            "Preluare fisiere XML FactFI DataKlas", "Fisierele XML pentru FactFI au fost importate!",
            "Importa toate FactFI", "o_import_xml_dataklas_factfi", "trim(tip_doc) = 'FactFI'", "Importa FactFI Curent",
            "Sterg Toate XML FactFI Nepreluate",
            "Sunteti sigur ca doriti stergerea XML-urilor pentru FactFI nepreluate?", "tip_doc ilike '%FactFI%'");
        s.refreshAllAfterCurrent = true;
        v.push_back(s);
    }
    // This member has a log table to itself, hence the null filters: it shows, processes and
    // deletes without looking at tip_doc.
    v.push_back(dataKlas("TfrmImportXMLDataKlas_Incasari", "B_Casa client din fisiere XML DataKlas", "Tipuri_incasari",
                         "o_import_xml_dataklas_inc", "log_dataklas_import_incasari_xml", nullptr,
                         "Preluare fisiere XML Incasari DataKlas", "Fisierele XML pentru incasari au fost importate!",
                         "Importa toate Incasarile", "o_import_xml_dataklas_incasare", nullptr,
                         "Importa Incasare Curenta", "Sterg Toate XML Incasari Nepreluate ",
                         "Sunteti sigur ca doriti stergerea XML-urilor pentru incasari nepreluate?", nullptr));
    return v;
}

} // namespace

// The list is built at the first call and lives until the program ends, so references to its
// elements stay valid.
const std::vector<XmlFtpSpec>& xmlFtpMembers()
{
    static const std::vector<XmlFtpSpec> members = buildXmlFtp();
    return members;
}

// Builds the window from the description without reading the log; formShow() opens the dataset.
// The argument has been moved into m_spec, so the body must read m_spec and not spec.
XmlFtpImportForm::XmlFtpImportForm(XmlFtpSpec spec, QWidget* parent) : ui::Form(parent), m_spec(std::move(spec))
{
    // Drops the leading T of the class name: "TfrmImportXMLDataKlas_BC" becomes
    // "frmImportXMLDataKlas_BC".
    setWindowTitle(m_spec.className.mid(1));
    dsLog = new db::Dataset(core::dmYRK ? core::dmYRK->pgConn : nullptr, this);
    dsLog->setObjectName(QStringLiteral("dsLog"));
    // Without a filter the second marker becomes empty, as in "select * from
    // log_dataklas_import_incasari_xml order by data_log".
    dsLog->setSql(QStringLiteral("select * from %1%2 order by data_log")
                      .arg(m_spec.logTable, m_spec.logFilter.isEmpty()
                                                ? QString()
                                                : QStringLiteral(" where (%1)").arg(m_spec.logFilter)));
    dsLog->setReadOnly(true);

    auto* l = new QVBoxLayout(this);
    auto* title = new QLabel(m_spec.title, this);
    title->setObjectName(QStringLiteral("Label1"));
    QFont f = title->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    title->setFont(f);
    l->addWidget(title);

    auto* top = new QHBoxLayout;
    // Creates a button whose click runs the given method inside runReported, so the methods may
    // simply throw. The inner lambdas copy fn because they outlive this constructor call.
    auto button = [&](const QString& caption, const char* name, void (XmlFtpImportForm::*fn)()) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, [this, fn] { core::runReported([this, fn] { (this->*fn)(); }); });
        top->addWidget(b);
        return b;
    };
    btnFetch = button(m_spec.fetchCaption, "btnPreluare", &XmlFtpImportForm::fetch);
    btnAll = button(m_spec.allCaption, "btnImportToate", &XmlFtpImportForm::processAll);
    btnCurrent = button(m_spec.currentCaption, "btnImportCurent", &XmlFtpImportForm::processCurrent);
    top->addStretch(1);
    btnDelete = button(m_spec.deleteCaption, "btnSterge", &XmlFtpImportForm::deleteLog);
    l->addLayout(top);

    grdLog = new grid::DataGrid(this);
    grdLog->setObjectName(QStringLiteral("grdLog"));
    grdLog->setDataset(dsLog);
    grid::GridDescription d;
    d.columns = {grid::column("data_log", "data_log"), grid::column("data_doc", "data_doc"),
                 grid::column("tip_doc", "tip_doc"), grid::column("nr_doc", "nr_doc")};
    // The XML column has a different name from member to member, so field and caption are filled
    // in from the description instead of being fixed here.
    grid::ColumnSpec xml = grid::column("", "");
    xml.field = m_spec.xmlColumn;
    xml.caption = m_spec.xmlColumn;
    xml.width = 260;
    d.columns.push_back(xml);
    if (m_spec.nameColumn == QLatin1String("nume_fisier"))
        d.columns.push_back(grid::column("nume_fisier", "nume_fisier"));
    d.columns.push_back(grid::column("data_preluare", "data_preluare"));
    grid::ColumnSpec err = grid::column("err_preluare", "err_preluare");
    err.width = 260;
    d.columns.push_back(err);
    // The grid only displays: rows change through the server statements, never by typing,
    // appending or deleting in it.
    d.options.editable = false;
    d.options.appendAllowed = false;
    d.options.deleteAllowed = false;
    d.options.filterRow = true;
    grdLog->setup(d);
    grdLog->setGridStyle(grid::standardYrk());
    l->addWidget(grdLog, 1);
    resize(1100, 600);
}

void XmlFtpImportForm::resetFilter()
{
    // Only the files not processed yet, until the user asks otherwise.
    grdLog->beginFilterUpdate();
    // The old conditions go first, so showing the window again does not pile up a second copy of
    // the same one. The begin and end calls group the changes into one filter update.
    grdLog->clearFilter();
    grdLog->addFilterCondition(QStringLiteral("data_preluare"), grid::FilterOperator::IsNull, QVariant(),
                               QStringLiteral("(Blanks)"));
    grdLog->setFilterActive(true);
    grdLog->endFilterUpdate();
}

// Closing before opening runs the query again at each showing, so rows stored since the last time
// appear. The filter is then put back to the unprocessed rows, whatever the user had chosen
// before.
void XmlFtpImportForm::formShow()
{
    core::runReported([this] {
        dsLog->close();
        dsLog->open();
        resetFilter();
    });
}

void XmlFtpImportForm::formClose()
{
    dsLog->close();
}

// The table name is placed in the SQL text, so it must be one the program supplies itself. The
// column order of the select is the order in which the fields are read below.
ftp::FtpSettings ftpSettingsFrom(const QString& table, int timeoutMs)
{
    const db::Result settings =
        core::pg().exec(QStringLiteral("select wsdl_loc, user_n, psw from %1 limit 1").arg(table));
    if (settings.rowCount() == 0)
        throw db::UserError(QStringLiteral("Setarile FTP lipsesc din tabela %1!").arg(table));
    ftp::FtpSettings s;
    s.host = settings.value(0, 0).toString();
    s.user = settings.value(0, 1).toString();
    s.password = settings.value(0, 2).toString();
    s.timeoutMs = timeoutMs;
    return s;
}

namespace {

// Tells a folder from a file by trying to list it with a slash at the end. Any FTP error counts as
// "not a folder", a lost connection included; fetch() then passes on the download error it already
// had.
bool isFolder(ftp::FtpSession& session, const QString& path)
{
    try {
        session.list(path + u'/');
        return true;
    } catch (const ftp::FtpError&) {
        return false;
    }
}

} // namespace

// The specific types are tried first because their own texts suit the user better; what() is the
// last resort and is read as UTF-8.
QString failureText(const std::exception& e)
{
    if (const auto* d = dynamic_cast<const db::DbError*>(&e))
        return db::userMessage(*d);
    if (const auto* f = dynamic_cast<const ftp::FtpError*>(&e))
        return f->message();
    return QString::fromUtf8(e.what());
}

// Takes the files one by one. A file that cannot be stored or moved is noted and the loop goes on,
// while a failure to connect, list or download ends the run. Files committed before such a failure
// stay taken.
void XmlFtpImportForm::fetch()
{
    const ftp::FtpSettings s = ftpSettingsFrom(m_spec.settingsTable, ftpTimeoutMs);

    ui::WaitCursor wait;
    // Refreshes the log however fetch() is left, by return or by exception, so rows written before
    // a failure still show. It runs after the closing message. The errors are swallowed because an
    // exception leaving a destructor would end the program.
    struct Refresh {
        db::Dataset* ds;
        ~Refresh()
        {
            try {
                ds->refresh();
            } catch (...) {
            }
        }
    } refresh{dsLog};
    int taken = 0;
    QStringList refused; // "name: reason", for the closing message
    try {
        const std::unique_ptr<ftp::FtpSession> session = ftp::ftpTransport().connect(s);
        const QStringList names = session->list(m_spec.folder);
        for (const QString& name : names) {
            // The extension in upper or lower case, not mixed; the done folder
            // and other entries are left alone.
            if (!name.endsWith(QLatin1String(".XML")) && !name.endsWith(QLatin1String(".xml")))
                continue;
            // With the prefix bon_casa, "bon_casa_7.xml" is taken and "Bon_casa_7.xml" is passed
            // over.
            if (!m_spec.prefix.isEmpty() && !name.startsWith(m_spec.prefix))
                continue;
            QByteArray bytes;
            try {
                bytes = session->get(m_spec.folder + name);
            } catch (const ftp::FtpError&) {
                // A folder named like a file is no file to take; any other
                // download failure stops the fetch.
                if (isFolder(*session, m_spec.folder + name))
                    continue;
                // Rethrows the download's error: isFolder() has finished with its own by now, so
                // the one being handled is again the outer one. It leaves the loop for the handler
                // that makes a UserError of it.
                throw;
            }
            const QString xml = decodeXml(bytes);
            // Stored and moved together: a file stored but left in the folder
            // would be stored again by the next fetch.
            try {
                db::Transaction tx(core::pg());
                core::pg().exec(m_spec.storeCall, db::Params()
                                                      .set(QStringLiteral("pxml"), xml, db::ParamType::Text)
                                                      .set(QStringLiteral("pnumefisier"), name, db::ParamType::Text));
                session->rename(m_spec.folder + name, m_spec.doneFolder + name);
                // Reached only when both the store call and the move have succeeded.
                tx.commit();
                ++taken;
            } catch (const std::exception& e) {
                const QString why = failureText(e);
                refused.append(name + QStringLiteral(": ") + why);
                // A text the database cannot keep whole is not kept at all.
                const QVariant kept = xml.contains(QChar(0)) ? QVariant() : QVariant(xml);
                // By now tx has been destroyed, so this insert is not part of the abandoned
                // transaction. The file is still in the folder, so the next fetch tries it again
                // and, if it is refused again, adds another row. An error of this insert itself
                // leaves the loop and ends the fetch.
                core::pg().exec(
                    QStringLiteral("insert into %1 (%2, %3, err_preluare) values (:pxml, :pnume, :perr)")
                        .arg(m_spec.logTable, m_spec.xmlColumn, m_spec.nameColumn),
                    db::Params()
                        .set(QStringLiteral("pxml"), kept, db::ParamType::Text)
                        .set(QStringLiteral("pnume"), name, db::ParamType::Text)
                        .set(QStringLiteral("perr"), QStringLiteral("XML nepreluat! ") + why, db::ParamType::Text));
            }
        }
    } catch (const ftp::FtpError& e) {
        // The message of refused files is not shown on this path, but their rows with the reason
        // are already in the log.
        throw db::UserError(e.message());
    }
    if (!refused.isEmpty()) {
        // The names and reasons are joined on after the numbers have been put in, so a per cent
        // sign in a file name cannot be taken for a marker. Five files taken and one refused read
        // "preluate: 5. Nepreluate, raman pe serverul FTP: 1." followed by a line for the refused
        // one.
        ui::dialogs().warning(QStringLiteral("Fisiere XML preluate: %1. Nepreluate, raman pe serverul FTP: %2.\n")
                                  .arg(taken)
                                  .arg(refused.size())
                              + refused.join(u'\n'));
        return;
    }
    ui::dialogs().information(m_spec.fetchMessage);
}

// An error from the statement leaves before the refresh, the stock step and the "OK". With nothing
// waiting the function is called for no row and "OK" still appears. The inner block ends the wait
// cursor before the message opens.
void XmlFtpImportForm::processAll()
{
    {
        ui::WaitCursor wait;
        core::pg().exec(m_spec.allStatement,
                        db::Params().set(QStringLiteral("pEmitent"), core::gEmitent, db::ParamType::Text));
        dsLog->refresh();
        if (m_spec.stockStep)
            dischargeStock();
    }
    ui::dialogs().information(QStringLiteral("OK"));
}

void XmlFtpImportForm::processCurrent()
{
    // Nothing to process without a row in view.
    const int row = grdLog->currentDatasetRow();
    // The row number is one of the dataset, not of the grid's view, so the record count is tested
    // as well: the filter can leave the grid empty while the dataset still has rows.
    if (grdLog->recordCount() == 0 || row < 0)
        return;
    const db::Field* f = dsLog->findField(QStringLiteral("data_log"));
    // The key is copied before the refresh, which reads the rows anew and may change their
    // positions; locate() uses it afterwards to return to the same row.
    const QVariant dataLog = dsLog->valueAt(row, f->index());
    {
        ui::WaitCursor wait;
        core::pg().exec(m_spec.currentCall, db::Params()
                                                .set(QStringLiteral("pemitent"), core::gEmitent, db::ParamType::Text)
                                                .set(QStringLiteral("pdatalog"), dataLog, db::ParamType::Text));
        dsLog->refresh();
        dsLog->locate(QStringLiteral("data_log"), dataLog);
        if (m_spec.stockStep)
            dischargeStock();
    }
    ui::dialogs().information(QStringLiteral("OK"));
}

void XmlFtpImportForm::deleteLog()
{
    const bool yes = ui::dialogs().question(m_spec.deleteQuestion);
    if (yes)
        core::pg().exec(m_spec.deleteStatement);
    // After Yes the list is always refreshed. After No it is refreshed only for members without
    // refreshOnlyAfterYes, so the button then just reloads the log.
    if (yes || !m_spec.refreshOnlyAfterYes)
        dsLog->refresh();
}

// Runs the shared dso_scad_stoc dataset once per receipt, with the receipt's date, kind and number
// as parameters; opening it is what sends the query. core::dmYRK must exist by this point.
void XmlFtpImportForm::dischargeStock()
{
    // Every receipt not yet taken out of stock, from the first year the
    // registers sent files to the end of this month; a receipt the stock
    // refuses waits for the next run.
    const QDate today = ui::clock().today();
    // From the first of this month a month forward and a day back: 14 February 2024 gives 1
    // February, 1 March, then 29 February. December works the same way through 1 January of the
    // next year.
    const QDate end = QDate(today.year(), today.month(), 1).addMonths(1).addDays(-1);
    // "is not true" matches both false and null. The first three columns are read by position in
    // the loop, so they must keep their places. Older receipts come first.
    const db::Result receipts = core::pg().exec(
        QStringLiteral("select data_doc, tip_doc, nr_doc, data_stoc, da_nu_scazut_total_stoc from doc where tip_doc = "
                       "'B_Casa' and (data_stoc is null or da_nu_scazut_total_stoc is not true) "
                       "and data_doc between :pincep and :psf order by data_doc, nr_doc"),
        db::Params()
            .set(QStringLiteral("pincep"), QDate(2021, 1, 1), db::ParamType::Date)
            .set(QStringLiteral("psf"), end, db::ParamType::Date));
    db::Dataset& st = *core::dmYRK->dso_scad_stoc;
    for (int i = 0; i < receipts.rowCount(); ++i) {
        // The dataset is shared and may have been left open by its last user, so it is closed
        // before the parameters change.
        st.close();
        st.setParam(QStringLiteral("data_doc"), receipts.value(i, 0), db::ParamType::Date);
        st.setParam(QStringLiteral("tip_doc"), receipts.value(i, 1), db::ParamType::Text);
        st.setParam(QStringLiteral("nr_doc"), receipts.value(i, 2), db::ParamType::Text);
        try {
            st.open();
        } catch (const db::DbError&) {
        }
        // Also closes after a refused open, so the next receipt starts from the same state. Only
        // database errors are passed over; any other exception ends the loop.
        st.close();
        // Lets the window repaint during a long run. User input is held back, so a click cannot
        // start another action in the middle of the loop.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

// ------------------------------------------------------------ the launchers

const std::vector<LauncherSpec>& xmlFtpLaunchers()
{
    // The second text of each button must be exactly the name under which the form is registered;
    // a wrong one shows only when the button is pressed, as the "nu este disponibila" message.
    static const std::vector<LauncherSpec> l = {
        {QStringLiteral("TfrmImportDateCasaDeMarcatPSS"),
         QStringLiteral("Import date de la casa de marcat PSS"),
         QStringLiteral("Import Documente XML de la casa de marcat PSS"),
         {{QStringLiteral("Import BC XML"), QStringLiteral("TfrmImportBC_CasaMarcatPSS_XML")},
          {QStringLiteral("Import FactCI XML"), QStringLiteral("TfrmImportFactCI_CasaMarcatPSS_XML")}}},
        {QStringLiteral("TfrmImportXMLDataKlas"),
         QStringLiteral("Import XML DataKlas"),
         QStringLiteral("Import Documente XML DataKlas"),
         {{QStringLiteral("Import  BC/FactCI  DataKlas"), QStringLiteral("TfrmImportXMLDataKlas_BC")},
          {QStringLiteral("Import FactFI DataKlas"), QStringLiteral("TfrmImportXMLDataKlas_FactFI")},
          {QStringLiteral("Import Incasari DataKlas"), QStringLiteral("TfrmImportXMLDataKlas_Incasari")}}},
    };
    return l;
}

LauncherForm::LauncherForm(LauncherSpec spec, QWidget* parent) : ui::Form(parent), m_spec(std::move(spec))
{
    setWindowTitle(m_spec.title);
    auto* l = new QVBoxLayout(this);
    auto* label = new QLabel(m_spec.label, this);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    l->addWidget(label);
    for (const auto& [caption, target] : m_spec.buttons) {
        auto* b = new QPushButton(caption, this);
        // A plain copy, because a C++17 lambda cannot capture a structured binding; it also gives
        // the handler a name of its own to keep after the loop.
        const QString cls = target;
        connect(b, &QPushButton::clicked, this, [cls] {
            core::runReported([&] {
                // Looked up at each click and not while building, so the importer need not be
                // available when the launcher is created.
                ui::Form* form = ui::FormRegistry::instance().get(cls);
                if (!form)
                    throw db::UserError(QStringLiteral("Fereastra %1 nu este disponibila").arg(cls));
                form->show();
                form->raise();
            });
        });
        buttons << b;
        l->addWidget(b);
    }
    l->addStretch(1);
    // The height grows with the buttons: two give 160, three give 200.
    resize(380, 80 + 40 * int(m_spec.buttons.size()));
}

} // namespace yrk::importers
