/*
 * Builds and opens the filtered lists of TdmYRK, keeping the period write and the read after it in
 * one transaction when a ListReading is active. A builder makes a ListRun, which closes the
 * dataset, shows the requested choosers through ChooserUse, adds a condition on their temp tables
 * and calls open(). The choosers must work on the list's own session and outlive open(), because a
 * temp table exists only in the session that created it. The active ListReading sits in one static
 * pointer, so the period writers join it without being handed it.
 */
#include "listsql.h"

#include "choosers/multiselect.h"
#include "dmyrk.h"
#include "globals.h"
#include "platform/db/error.h"
#include "platform/db/params.h"
#include "platform/db/periodrow.h"
#include "platform/ui/services.h"

#include <QtDebug>
#include <optional>

namespace yrk::core {

using db::Connection;
using db::Dataset;
using db::ParamType;

namespace {

// A function-local static is built on first use, so a source may be installed from any other
// static initialiser without depending on the order of initialisation between source files.
ReportCodeSource& reportCodeSource()
{
    static ReportCodeSource source;
    return source;
}

const QString kFiltrat = QStringLiteral("(F)");

// ------------------------------------------------------------ statements

// The partner candidates of a list: the active partners of the caller's
// kind (a Boolean column such as da_nu_client).
QString partnerTable(const QString& partenerfiltru)
{
    // A blank kind becomes `true` so that the text after `and` stays a valid condition. With
    // "da_nu_client" the statement ends "where not discontinued and da_nu_client order by
    // partener". The kind is pasted as SQL, so an expression with a top-level `or` has to bring
    // its own parentheses.
    const QString kind = partenerfiltru.trimmed().isEmpty() ? QStringLiteral("true") : partenerfiltru;
    // da_nu_listare starts false on every row, so a partner counts as chosen only after the
    // chooser marks it. Accepting with nothing marked makes the later subquery empty, and the list
    // opens without rows.
    return QStringLiteral("create temp table temp_partener_listare  as select partener.partener as partener , "
                          "cast(false as  bool) as da_nu_listare, partener.gr_partener, partener.cod_cci, "
                          "partener.localit from partener where not discontinued and ")
           + kind + QStringLiteral(" order by partener");
}

const QString kPartnerList = QStringLiteral(R"(select * from  temp_partener_listare)");
// Reads the marks of the group chooser, so that chooser must have run before on the same session.
// The explicit null test keeps partners without a group on offer; `in` alone would give null for
// them and drop them.
const QString kPartnerListOfGroups = QStringLiteral(
    R"(select * from  temp_partener_listare where gr_partener in (select gr_partener from temp_grupe_partener_listare where da_nu_listare) or gr_partener is null)");

const QString kPartnerGroups = QStringLiteral(
    R"(create temp table temp_grupe_partener_listare  as select gr_partener, gr_partener_den as grupa_partener , cast(false as  bool) as da_nu_listare from gr_partener order by gr_partener_den )");
// Aliases partener_nou to both gr_partener and grupa_partener so the table has the same columns as
// the ordinary group table, and one chooser and one list statement serve both. `distinct` is
// needed because several old partners may point to the same new one.
const QString kConversionGroups = QStringLiteral(
    R"(create temp table temp_grupe_partener_listare  as select distinct partener_nou as gr_partener, partener_nou as grupa_partener , cast(false as  bool) as da_nu_listare from Partener_conversie order by partener_nou )");
const QString kGroupList = QStringLiteral(R"(select * from temp_grupe_partener_listare)");

QString articleTable(const QString& articolfiltru)
{
    // Unlike the partner table there is no test of discontinued here, so the caller's filter alone
    // decides which articles are candidates; a blank one offers the whole table.
    const QString filter = articolfiltru.trimmed().isEmpty() ? QStringLiteral("true") : articolfiltru;
    return QStringLiteral("create temp table temp_articol_listare  as select articol.articol as articol , "
                          "cast(false as  bool) as da_nu_listare, articol.grupa_articol, articol.cod_art from "
                          "articol where ")
           + filter + QStringLiteral(" order by articol");
}

const QString kArticleList = QStringLiteral(R"(select * from  temp_articol_listare)");
// Works like the partner list by groups: the article group table must exist already, and articles
// without a group are offered whatever groups were marked.
const QString kArticleListOfGroups = QStringLiteral(
    R"(select * from  temp_articol_listare where grupa_articol in (select grupa_articol from temp_grupe_articol_listare where da_nu_listare) or grupa_articol is null)");
const QString kArticleGroups = QStringLiteral(
    R"(create temp table temp_grupe_articol_listare as select grupa_articol, grupa_articol_sup, cast(false as  bool) as da_nu_listare from grupa_articol order by grupa_articol)");
const QString kArticleGroupList = QStringLiteral(R"(select * from temp_grupe_articol_listare)");

const QString kPlaces = QStringLiteral(
    R"(create temp table temp_loc_listare  as select loc.loc as loc , cast(false as  bool) as da_nu_listare from loc  where not discontinued order by loc)");
const QString kPlaceList = QStringLiteral(R"(select * from temp_loc_listare)");

// Renames emitent to comisionar, the column name that the condition in CreateSqlComisionar selects
// from this table.
const QString kAgents = QStringLiteral(
    R"(create temp table temp_comisionar_listare  as select emitent.emitent as comisionar , cast(false as  bool) as da_nu_listare from emitent where este_comisionar order by emitent)");
const QString kAgentList = QStringLiteral(R"(select * from  temp_comisionar_listare)");

// ------------------------------------------------------------ one run of a builder

// The frame every builder shares: qualifier, WHERE text, the closed list and
// the cleared marker.
class ListRun {
public:
    ListRun(const QString& vview, const QString& vwhere, Dataset* vds) : m_where(vwhere.trimmed()), m_ds(vds)
    {
        // Checked before anything else because the constructor goes on to close the dataset
        // through this pointer.
        if (!m_ds)
            throw db::UserError(QStringLiteral("Lista nu are set de date"));
        // Given " v " the prefix is "v."; given blanks it stays empty and the conditions name bare
        // columns.
        q = vview.trimmed();
        if (!q.isEmpty())
            q += u'.';
        // The old rows and the old marker go before any chooser opens. A cancelled or failed run
        // therefore leaves the list closed and unmarked, not showing rows of an earlier filter.
        m_ds->close();
        gFiltrat.clear();
    }

    Connection* connection() const
    {
        // Only the filtered paths ask for the connection, since only they need to tell a chooser
        // which session to create its table in.
        if (!m_ds->connection())
            throw db::UserError(QStringLiteral("%1: lista nu are conexiune").arg(m_ds->objectName()));
        return m_ds->connection();
    }

    void addCondition(const QString& condition)
    {
        // Non-empty WHERE text must already start with its own `where`. Empty text plus "x" gives
        // "where x"; "where a" plus "x" gives "where a and x". A top-level `or` in the caller's
        // text needs parentheses, because `and` binds tighter.
        m_where = m_where.isEmpty() ? QStringLiteral("where ") + condition
                                    : m_where + QStringLiteral(" ") + QStringLiteral("and ") + condition;
    }

    void open(const QString& vsql, const QString& vorder, const std::function<void()>& writePeriod)
    {
        // Blank pieces only leave extra spaces in the statement. The period is written after the
        // SQL is set and directly before the open, so the rows are read against this run's dates
        // and the row is locked no longer than needed. If the write throws, the dataset stays
        // closed.
        m_ds->setSql(vsql + u' ' + m_where + u' ' + vorder);
        writePeriod();
        m_ds->open();
    }

    QString q; // "view." or empty

private:
    QString m_where;
    Dataset* m_ds;
};

// One chooser shown by a builder on the list's own session. The selection
// table is dropped when the builder is done with it, whatever the outcome;
// the chooser's session and statements go back to what its other callers set.
class ChooserUse {
public:
    // Only records the chooser's current settings; nothing on the form changes until choose() is
    // called.
    ChooserUse(const QString& className, Connection* listConnection)
        : m_form(multiSelect(className)), m_connection(listConnection),
          m_previousConnection(m_form.connectionOverride()), m_previousCreate(m_form.createSql()),
          m_previousList(m_form.listSql())
    {
    }

    ~ChooserUse()
    {
        // False when choose() never got as far as setting up the form, in which case there is no
        // selection table to drop.
        if (m_shown) {
            try {
                m_form.dropSelectionTable();
            } catch (const std::exception& e) {
                // A destructor that throws while another exception unwinds ends the program, so a
                // failed drop is only logged and the settings below are still restored.
                qWarning("%s: the selection table was not dropped: %s", qPrintable(m_form.formName()), e.what());
            }
        }
        // Restored after the drop, because the selection table lives in the list's session and the
        // form has to be on that session to reach it.
        m_form.setConnection(m_previousConnection);
        m_form.setCreateSql(m_previousCreate);
        m_form.setListSql(m_previousList);
    }

    // A copy would drop the table and restore the settings a second time.
    ChooserUse(const ChooserUse&) = delete;
    ChooserUse& operator=(const ChooserUse&) = delete;

    // True when the user accepted.
    bool choose(const QString& createSql, const QString& listSql)
    {
        // No chooser waits for the clerk inside a run's reading: a period
        // written before it is committed, and written again after it.
        ListReading::end();
        m_form.setConnection(m_connection);
        m_form.setCreateSql(createSql);
        m_form.setListSql(listSql);
        // Set before the form is shown, so the table is also dropped when showModal() throws after
        // creating it.
        m_shown = true;
        return m_form.showModal() == ui::ModalResult::Ok;
    }

private:
    // Must stay the first member: members are initialised in declaration order, and the saved
    // settings below are read from this form.
    TfrmMultiSelect& m_form;
    Connection* m_connection;
    Connection* m_previousConnection;
    QString m_previousCreate;
    QString m_previousList;
    bool m_shown = false;
};

ListReading*& activeReading()
{
    // Null means no run is active. Nested runs form a chain through m_previous, with the innermost
    // one here.
    static ListReading* reading = nullptr;
    return reading;
}

void updateDataList(Connection& conn, const QDate& incep, const QDate& sf, const QDate& incepF, const QDate& sfF,
                    const QDate& incepBal, const QDate& sfBal)
{
    // Sends all six dates at once, typed as dates, so one write replaces the whole period and no
    // column keeps a value from an earlier list.
    ListReading::writePeriod(conn, db::Params()
                                       .set(QStringLiteral("data_incep"), incep, ParamType::Date)
                                       .set(QStringLiteral("data_sf"), sf, ParamType::Date)
                                       .set(QStringLiteral("data_incep_f"), incepF, ParamType::Date)
                                       .set(QStringLiteral("data_sf_f"), sfF, ParamType::Date)
                                       .set(QStringLiteral("data_incep_bal"), incepBal, ParamType::Date)
                                       .set(QStringLiteral("data_sf_bal"), sfBal, ParamType::Date));
}

} // namespace

// One transaction of a run together with the connection it was begun on. The connection is kept so
// that readingOn() can compare addresses.
struct ListReading::Open {
    Connection* conn;
    db::Transaction tx;
};

ListReading::ListReading(std::function<void()> beforeEnd)
    : m_beforeEnd(std::move(beforeEnd)), m_previous(activeReading())
{
    // Runs must end in the reverse order of their creation, as scoped objects do; otherwise the
    // destructor would put a pointer to a finished run back in place.
    activeReading() = this;
}

ListReading::~ListReading()
{
    // The outer run becomes active again before the rollbacks. The explicit loop is there because
    // a vector does not promise the order in which it destroys its elements. After a normal end()
    // it is already empty and nothing is rolled back.
    activeReading() = m_previous;
    // The transactions roll back as they go, newest first.
    while (!m_open.empty())
        m_open.pop_back();
}

void ListReading::writePeriod(Connection& conn, const db::Params& columns)
{
    // A run can hold one transaction on each of several connections, for instance conYRK and
    // pgConn. A second write on a connection that already has one finds a depth above zero and
    // joins it.
    ListReading* run = activeReading();
    // A connection already inside a step of its own keeps that step's
    // transaction: the period is part of it.
    if (run && conn.transactionDepth() == 0) {
        // Created once for the run's open transactions, however many connections join, and
        // released in commit().
        if (!run->m_wait)
            run->m_wait = std::make_unique<ui::WaitCursor>();
        // Open is an aggregate, so it is brace-initialised with `new`, which builds the
        // transaction in place. From here the entry belongs to the run, and a failing write below
        // is rolled back when the run is destroyed.
        run->m_open.push_back(std::unique_ptr<Open>(new Open{&conn, db::Transaction(conn)}));
    }
    db::writePeriodRow(conn, columns);
}

void ListReading::end()
{
    // Touches the innermost run only; the transactions of an outer run stay open.
    if (ListReading* run = activeReading())
        run->commit();
}

bool ListReading::reading()
{
    const ListReading* run = activeReading();
    return run && !run->m_open.empty();
}

bool ListReading::readingOn(const Connection* conn)
{
    const ListReading* run = activeReading();
    if (!run)
        return false;
    // Compares connection addresses, so a null argument or a connection the run has not written on
    // gives false.
    for (const auto& open : run->m_open) {
        if (open->conn == conn)
            return true;
    }
    return false;
}

void ListReading::commit()
{
    // Leaving early also means m_beforeEnd is not called for a run that has written nothing since
    // its last commit.
    if (m_open.empty())
        return;
    // Runs while the transactions are still open, so it sees the period as this run wrote it. If
    // it throws, nothing is committed and the destructor rolls everything back.
    if (m_beforeEnd)
        m_beforeEnd();
    // Each connection commits separately, in the order the transactions were begun. The entries
    // are cleared only afterwards, so the next write finds the run empty and begins anew.
    for (auto& open : m_open)
        open->tx.commit();
    m_open.clear();
    m_wait.reset();
}

void setReportCodeSource(ReportCodeSource source)
{
    reportCodeSource() = std::move(source);
}

QString currentReportCode()
{
    // An empty std::function throws when called, hence the test. The empty code it yields matches
    // none of the conversion codes, so the ordinary partner groups apply.
    const ReportCodeSource& source = reportCodeSource();
    return source ? source() : QString();
}

bool groupsAreConversionPartners(const QString& reportCode)
{
    static const QStringList codes = {QStringLiteral("CLFNeincGrup"), QStringLiteral("CLBalCContGrup"),
                                      QStringLiteral("CLBalDContGrup"), QStringLiteral("CLBalDGrup")};
    // The match is exact and case-sensitive.
    return codes.contains(reportCode);
}

QString standardRateLabel(Connection& conn, const QDate& day)
{
    return conn
        .scalar(QStringLiteral("select o_cota_tva_mare_eticheta(:day)"),
                db::Params().set(QStringLiteral("day"), day, ParamType::Date))
        .toString();
}

// ---------------------------------------------------------------------------

void TdmYRK::scrie_data_list(const QDate& vdata_incep, const QDate& vdata_sf, const QDate& vdata_incep_f,
                             const QDate& vdata_sf_f, const QDate& vdata_incep_bal, const QDate& vdata_sf_bal)
{
    updateDataList(*conYRK, vdata_incep, vdata_sf, vdata_incep_f, vdata_sf_f, vdata_incep_bal, vdata_sf_bal);
}

void TdmYRK::scrie_data_list_pg(const QDate& vdata_incep, const QDate& vdata_sf, const QDate& vdata_incep_f,
                                const QDate& vdata_sf_f, const QDate& vdata_incep_bal, const QDate& vdata_sf_bal)
{
    // This dataset is left closed after the write; whoever needs its rows has to open it again.
    dsData_ListPg->close();
    updateDataList(*pgConn, vdata_incep, vdata_sf, vdata_incep_f, vdata_sf_f, vdata_incep_bal, vdata_sf_bal);
}

bool TdmYRK::CreateSql(const QString& partenerfiltru, bool chp, bool chgrp, const QString& vview, const QString& vsql,
                       const QString& vwhere, const QString& vorder, Dataset* vds, const QDate& vdata_incep,
                       const QDate& vdata_sf, const QDate& vdata_incep_f, const QDate& vdata_sf_f,
                       const QDate& vdata_incep_bal, const QDate& vdata_sf_bal)
{
    // Constructed even when no chooser is asked for, because the plain path also needs the dataset
    // closed and the marker cleared.
    ListRun run(vview, vwhere, vds);
    // Captures by reference, which holds because open() calls it before the builder returns.
    const auto writePeriod = [&] {
        scrie_data_list(vdata_incep, vdata_sf, vdata_incep_f, vdata_sf_f, vdata_incep_bal, vdata_sf_bal);
    };
    if (!chp && !chgrp) {
        run.open(vsql, vorder, writePeriod);
        return true;
    }

    // Decided once, before any chooser, so that the group table created and the condition built on
    // it agree even if the catalogue's current row changes while a dialog is open. Without chgrp
    // the report code is not asked for.
    const bool conversion = chgrp && groupsAreConversionPartners(currentReportCode());
    // Declared at function level so the selection tables survive until run.open() has read them.
    // They are released in reverse order on every return, including a cancel in the second chooser
    // after the first was accepted.
    std::optional<ChooserUse> groups;
    std::optional<ChooserUse> partners;
    // Groups come first because the partner chooser's list reads the marks made here.
    if (chgrp) {
        groups.emplace(QStringLiteral("TfrmGrupe_partener_select"), run.connection());
        if (!groups->choose(conversion ? kConversionGroups : kPartnerGroups, kGroupList))
            return false;
    }
    if (chp) {
        partners.emplace(QStringLiteral("TfrmPartener_select"), run.connection());
        if (!partners->choose(partnerTable(partenerfiltru), chgrp ? kPartnerListOfGroups : kPartnerList))
            return false;
    }

    // With both choosers only the partner marks filter the list, since the groups have already
    // narrowed the candidates. The `case` form for partners alone turns the unknown result of a
    // null partner into false. For conversion groups the marks are new partners but the rows are
    // matched on old ones: with A and B both converted to X, marking X lists the rows of A and B.
    if (chgrp && chp)
        run.addCondition(run.q
                         + QStringLiteral("partener in (select partener from partener where partener.partener in "
                                          "(select partener from temp_partener_listare where da_nu_listare)) "));
    else if (chp)
        run.addCondition(QStringLiteral("case when ") + run.q
                         + QStringLiteral("partener in (select partener from temp_partener_listare where "
                                          "da_nu_listare) then true else false end "));
    else if (conversion)
        run.addCondition(
            run.q
            + QStringLiteral(
                "partener in (select partener_vechi from partener_conversie where partener_conversie.partener_nou in "
                "(select gr_partener from temp_grupe_partener_listare where da_nu_listare)) "));
    else
        run.addCondition(
            run.q
            + QStringLiteral("partener in (select partener from partener where partener.gr_partener in (select "
                             "gr_partener from temp_grupe_partener_listare where da_nu_listare)) "));

    run.open(vsql, vorder, writePeriod);
    // Set only after the open succeeded, so a failed open leaves the marker empty. The unfiltered
    // path returns earlier and never sets it.
    gFiltrat = kFiltrat;
    return true;
}

bool TdmYRK::CreateSql1(const QString& partenerfiltru, bool chp, bool chgrp, bool chloc, const QString& vview,
                        const QString& vsql, const QString& vwhere, const QString& vorder, Dataset* vds,
                        const QDate& vdata_incep, const QDate& vdata_sf, const QDate& vdata_incep_f,
                        const QDate& vdata_sf_f, const QDate& vdata_incep_bal, const QDate& vdata_sf_bal)
{
    ListRun run(vview, vwhere, vds);
    const auto writePeriod = [&] {
        scrie_data_list(vdata_incep, vdata_sf, vdata_incep_f, vdata_sf_f, vdata_incep_bal, vdata_sf_bal);
    };
    // Past this test at least one flag is set, which guarantees that the condition built below is
    // not empty when it reaches addCondition().
    if (!chp && !chgrp && !chloc) {
        run.open(vsql, vorder, writePeriod);
        return true;
    }

    // This builder does not look at the report code, so its groups are the ordinary ones of
    // gr_partener for any report.
    std::optional<ChooserUse> groups;
    std::optional<ChooserUse> partners;
    std::optional<ChooserUse> places;
    if (chgrp) {
        groups.emplace(QStringLiteral("TfrmGrupe_partener_select"), run.connection());
        if (!groups->choose(kPartnerGroups, kGroupList))
            return false;
    }
    if (chp) {
        partners.emplace(QStringLiteral("TfrmPartener_select"), run.connection());
        if (!partners->choose(partnerTable(partenerfiltru), chgrp ? kPartnerListOfGroups : kPartnerList))
            return false;
    }
    if (chloc) {
        places.emplace(QStringLiteral("TfrmLoc_select"), run.connection());
        if (!places->choose(kPlaces, kPlaceList))
            return false;
    }

    QString condition;
    // The blank after the qualifier gives text such as "v. partener", which SQL accepts. With
    // groups alone, membership is looked up in the partener table, so partners without a group
    // drop out, although they are offered when both choosers are used.
    if (chp && chgrp)
        condition =
            run.q + QStringLiteral(" partener in (select partener from temp_partener_listare where da_nu_listare) ");
    else if (chp)
        condition =
            run.q + QStringLiteral(" partener in (select partener from temp_partener_listare where da_nu_listare)");
    else if (chgrp)
        condition = run.q
                    + QStringLiteral(" partener in (select partener from partener where partener.gr_partener in "
                                     "(select gr_partener from temp_grupe_partener_listare where da_nu_listare)) ");
    // The place condition stands alone or follows the partner one. With partners and places under
    // view v the result is "where v. partener in (...) and v. loc in (...)".
    if (chloc) {
        const QString place =
            run.q + QStringLiteral(" loc in (select loc from  temp_loc_listare where da_nu_listare) ");
        condition = condition.isEmpty() ? place : condition + QStringLiteral(" and ") + place;
    }
    run.addCondition(condition);

    run.open(vsql, vorder, writePeriod);
    gFiltrat = kFiltrat;
    return true;
}

namespace {

// The article and article-group choosers of CreateSqlArticol and its twin;
// only the article chooser and the period writer differ between them.
bool articleBuilder(const QString& articleChooser, const QString& articolfiltru, bool cha, bool chgra, ListRun& run,
                    const QString& vsql, const QString& vorder, const std::function<void()>& writePeriod)
{
    // The caller's ListRun has already closed the dataset and cleared the marker, so this path
    // only has to open.
    if (!cha && !chgra) {
        run.open(vsql, vorder, writePeriod);
        return true;
    }
    // Both live in this function, which also opens the list, so their tables are still there for
    // the read and gone when the caller gets its result.
    std::optional<ChooserUse> groups;
    std::optional<ChooserUse> articles;
    if (chgra) {
        groups.emplace(QStringLiteral("TfrmGrupe_articol_select"), run.connection());
        if (!groups->choose(kArticleGroups, kArticleGroupList))
            return false;
    }
    if (cha) {
        articles.emplace(articleChooser, run.connection());
        if (!articles->choose(articleTable(articolfiltru), chgra ? kArticleListOfGroups : kArticleList))
            return false;
    }

    // Marked articles decide whenever the article chooser was shown. With groups alone the list's
    // articles are matched through the articol table, which leaves out articles without a group.
    if (cha && chgra)
        run.addCondition(run.q
                         + QStringLiteral("articol in (select articol from temp_articol_listare where da_nu_listare)"));
    else if (cha)
        run.addCondition(
            run.q + QStringLiteral("articol in (select articol from temp_articol_listare where da_nu_listare) "));
    else
        run.addCondition(
            run.q
            + QStringLiteral("articol in (select articol from articol where articol.grupa_articol in (select "
                             "grupa_articol from temp_grupe_articol_listare where da_nu_listare)) "));

    run.open(vsql, vorder, writePeriod);
    gFiltrat = kFiltrat;
    return true;
}

} // namespace

bool TdmYRK::CreateSqlArticol(const QString& articolfiltru, bool cha, bool chgra, const QString& vview,
                              const QString& vsql, const QString& vwhere, const QString& vorder, Dataset* vds,
                              const QDate& vdata_incep, const QDate& vdata_sf, const QDate& vdata_incep_f,
                              const QDate& vdata_sf_f, const QDate& vdata_incep_bal, const QDate& vdata_sf_bal)
{
    ListRun run(vview, vwhere, vds);
    // Writes the period through conYRK, so the list's dataset should be on that connection for the
    // write and the read to share a transaction.
    return articleBuilder(QStringLiteral("TfrmArticol_Select"), articolfiltru, cha, chgra, run, vsql, vorder, [&] {
        scrie_data_list(vdata_incep, vdata_sf, vdata_incep_f, vdata_sf_f, vdata_incep_bal, vdata_sf_bal);
    });
}

bool TdmYRK::CreateSqlArticolPg(const QString& articolfiltru, bool cha, bool chgra, const QString& vview,
                                const QString& vsql, const QString& vwhere, const QString& vorder, Dataset* vds,
                                const QDate& vdata_incep, const QDate& vdata_sf, const QDate& vdata_incep_f,
                                const QDate& vdata_sf_f, const QDate& vdata_incep_bal, const QDate& vdata_sf_bal)
{
    ListRun run(vview, vwhere, vds);
    // This chooser name differs from the one in CreateSqlArticol only by the missing underscore;
    // they are two separate lookups and must not be merged. The period goes through pgConn here,
    // so the dataset belongs on that session.
    return articleBuilder(QStringLiteral("TfrmArticolSelect"), articolfiltru, cha, chgra, run, vsql, vorder, [&] {
        scrie_data_list_pg(vdata_incep, vdata_sf, vdata_incep_f, vdata_sf_f, vdata_incep_bal, vdata_sf_bal);
    });
}

bool TdmYRK::CreateSqlPartenerArticol(const QString& articolfiltru, bool cha, bool chp, const QString& vview,
                                      const QString& vsql, const QString& vwhere, const QString& vorder, Dataset* vds,
                                      const QDate& vdata_incep, const QDate& vdata_sf, const QDate& vdata_incep_f,
                                      const QDate& vdata_sf_f, const QDate& vdata_incep_bal, const QDate& vdata_sf_bal)
{
    ListRun run(vview, vwhere, vds);
    const auto writePeriod = [&] {
        scrie_data_list(vdata_incep, vdata_sf, vdata_incep_f, vdata_sf_f, vdata_incep_bal, vdata_sf_bal);
    };
    if (!cha && !chp) {
        run.open(vsql, vorder, writePeriod);
        return true;
    }

    std::optional<ChooserUse> partners;
    std::optional<ChooserUse> articles;
    if (chp) {
        // Every active partner is a candidate: the stock lists have no
        // partner kind of their own.
        partners.emplace(QStringLiteral("TfrmPartener_select"), run.connection());
        const ChooserDescription& d = chooserDescription(QStringLiteral("TfrmPartener_select"));
        // Uses the chooser's registered statements. The condition below relies on them creating
        // temp_partener_listare with the columns partener and da_nu_listare.
        if (!partners->choose(d.createSql, d.listSql))
            return false;
    }
    if (cha) {
        // Partners and articles are chosen independently: the article candidates depend on
        // articolfiltru alone, not on the partners marked before.
        articles.emplace(QStringLiteral("TfrmArticol_Select"), run.connection());
        if (!articles->choose(articleTable(articolfiltru), kArticleList))
            return false;
    }

    const QString partner =
        run.q + QStringLiteral("partener in (select partener from temp_partener_listare where da_nu_listare) ");
    // With partners alone the article test against the whole articol table still applies, so rows
    // with a null or unknown article are left out. When articles are chosen, their own subquery
    // already excludes null ones.
    if (cha && chp)
        run.addCondition(run.q
                         + QStringLiteral("articol in (select articol from temp_articol_listare where da_nu_listare)")
                         + QStringLiteral(" and ") + partner);
    else if (cha)
        run.addCondition(
            run.q + QStringLiteral("articol in (select articol from temp_articol_listare where da_nu_listare) "));
    else
        run.addCondition(run.q + QStringLiteral("articol in (select articol from articol) ") + QStringLiteral(" and ")
                         + partner);

    run.open(vsql, vorder, writePeriod);
    gFiltrat = kFiltrat;
    return true;
}

bool TdmYRK::CreateSqlComisionar(const QString& /*comisionarfiltru*/, bool chc, const QString& vview,
                                 const QString& vsql, const QString& vwhere, const QString& vorder, Dataset* vds,
                                 const QDate& vdata_incep, const QDate& vdata_sf, const QDate& vdata_incep_f,
                                 const QDate& vdata_sf_f, const QDate& vdata_incep_bal, const QDate& vdata_sf_bal)
{
    ListRun run(vview, vwhere, vds);
    const auto writePeriod = [&] {
        scrie_data_list(vdata_incep, vdata_sf, vdata_incep_f, vdata_sf_f, vdata_incep_bal, vdata_sf_bal);
    };
    if (!chc) {
        run.open(vsql, vorder, writePeriod);
        return true;
    }
    // A plain local is enough here, as the only chooser is certain to be shown once the unfiltered
    // case has returned. It still lives until after the open below.
    ChooserUse agents(QStringLiteral("TfrmComisionar_Select"), run.connection());
    if (!agents.choose(kAgents, kAgentList))
        return false;
    run.addCondition(
        run.q + QStringLiteral("comisionar in (select comisionar from temp_comisionar_listare where da_nu_listare) "));
    run.open(vsql, vorder, writePeriod);
    gFiltrat = kFiltrat;
    return true;
}

} // namespace yrk::core
