/*
 * Prints the debit and credit balances of one accounting month, or writes them to a workbook, for
 * the company itself or for the group. One table, balanceCodes(), ties a report code to its
 * statement, workbook form, account chooser and layouts, and the form's description, its showing
 * and its run all look codes up there. runOk gathers the signatures and the posting check, then
 * hands the group's codes to runHolding and opens the company's own statement itself; both print
 * through printLayouts. The company's statements take no dates as parameters, so the period has to
 * be written before they are opened, while the group's functions receive the month as bound
 * values.
 */
#include "suite_lists/accounting/frmlistebalantecontabile.h"

#include "core/dmyrk.h"
#include "core/globals.h"
#include "core/listsql.h"
#include "nomenclatures/chooser.h"
#include "payments/frmcontaredoc.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/ui/errorreport.h"
#include "platform/ui/services.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace yrk::suite_lists {

namespace {

// Dataset names double as keys: datasetOf() picks one for a query, describe() pairs it with its
// report data connection, and the constructor looks the two holding ones up by name. A renamed
// dataset has to keep the three in step.
const QString kAnalytic = QStringLiteral("dsView_contab_bal_balanta_a_prez_sold");
const QString kSynthetic = QStringLiteral("dsView_contab_bal_balanta_s");
const QString kWorkPoints = QStringLiteral("dsView_contab_bal_balanta_a_prez_sold_com_int");
const QString kHoldingA = QStringLiteral("dsView_contab_bal_balanta_a_prez_sold_Holding");
const QString kHoldingS = QStringLiteral("dsView_contab_bal_balanta_s_Holding");
// Two report projects: describe() takes the second for the codes marked synthetic and the first
// for the rest.
const QString kProjectA = QStringLiteral("ListeBalanteContabile");
const QString kProjectS = QStringLiteral("Liste_Bal_Contab_Sintetic");

// The synthetic account's balances beside each analytic row. The analytic
// balance's views carry them: both levels come from one derivation of the
// sums, not from a second view of the synthetic balance joined beside.
const QString kSyntheticColumns =
    QStringLiteral(R"(a.sold_db_conts, a.sold_cr_conts, a.sold_db_init_conts, a.sold_cr_init_conts)");

// The analytic columns listed one by one, with the account's name in the
// chosen language (empty where it has no translation).
const QString kAnalyticLangColumns = QStringLiteral(
    R"(a.data_incep_bal, a.data_sf, a.conts, a.conta, cl.den_conta as den_conta, a.moneda, a.prez_sold_bal, a.sold_db_init_lei, a.sold_cr_init_lei, a.rulaj_db_lei, a.rulaj_cr_lei, a.total_rulaj_db_ant_lei, a.total_rulaj_cr_ant_lei, a.total_rulaj_db_lei, a.total_rulaj_cr_lei, a.total_sume_db_lei, a.total_sume_cr_lei, a.sold_db_lei, a.sold_cr_lei, a.sold_db_lei_recalc, a.sold_cr_lei_recalc, a.sold_db_init, a.sold_cr_init, a.rulaj_db, a.rulaj_cr, a.total_rulaj_db, a.total_rulaj_cr, a.total_sume_db, a.total_sume_cr, a.sold_db, a.sold_cr, a.sold_db_recalc, a.sold_cr_recalc, a.dbcrzr_init, a.dbcrzr, a.tip_conts)");

// The previous balances are the ones stored for the day before the period starts: with
// data_incep_bal on 1 April, the conta_sold row of 31 March is joined. The left joins keep an
// account that has no such row, with null previous balances. data_list is joined without a
// condition, so it must hold a single row, otherwise the accounts would repeat.
const QString kQA = QStringLiteral(R"(select a.*, left(a.conts, 1)::varchar(1) as clasa,
       cs.sold_db_recalc as sold_db_anterior, cs.sold_cr_recalc as sold_cr_anterior,
       cs.sold_db_lei_recalc as sold_db_anterior_lei, cs.sold_cr_lei_recalc as sold_cr_anterior_lei, c.clasa_conts
  from view_contab_bal_balanta_a_cu_s a
  join data_list on true
  left join conta_sold cs on cs.data_sold = data_list.data_incep_bal - 1 and cs.conts = a.conts and cs.conta = a.conta
  left join conts c on c.conts = a.conts)");

// Built from the column constants above, which must stay defined before it: constants of one
// source file are initialised in the order they are written. It carries the synthetic balances but
// not the sold_db_anterior columns of kQA, which matters to the A2 workbook.
const QString kQALang = QStringLiteral("select ") + kAnalyticLangColumns
                        + QStringLiteral(R"(, left(a.conts, 1)::varchar(1) as clasa, c.clasa_conts, )")
                        + kSyntheticColumns + QStringLiteral(R"(, c.den_conts
  from view_contab_bal_balanta_a_cu_s a
  left join conta_lang cl on cl.conts = a.conts and cl.conta = a.conta and cl.lang = :lang
  left join conts c on c.conts = a.conts)");

// The class comes from the chart of accounts and leads the order of these lists. An account absent
// from conts keeps its row, with a null class.
const QString kQV = QStringLiteral(R"(select a.*, c.clasa_conts
  from view_contab_bal_balanta_a_cu_s a
  left join conts c on c.conts = a.conts)");

const QString kQVLang = QStringLiteral("select ") + kAnalyticLangColumns + QStringLiteral(", c.clasa_conts, ")
                        + kSyntheticColumns + QStringLiteral(R"(
  from view_contab_bal_balanta_a_cu_s a
  left join conta_lang cl on cl.conts = a.conts and cl.conta = a.conta and cl.lang = :lang
  left join conts c on c.conts = a.conts)");

const QString kQO = QStringLiteral(R"(select a.*
  from view_contab_bal_balanta_a_cu_s_com_int a)");

// Class, group and subgroup are the first one, two and three characters of the account: 7041 gives
// 7, 70 and 704. Layouts that group by them rely on rows sorted by conts, which keeps accounts
// with the same beginning together.
const QString kQS = QStringLiteral(
    R"(select left(view_contab_bal_balanta_s.conts, 1)::varchar(1) as clasa, left(view_contab_bal_balanta_s.conts, 2)::varchar(2) as grupa,
       left(view_contab_bal_balanta_s.conts, 3)::varchar(3) as subgrupa, c.clasa_conts, view_contab_bal_balanta_s.*
  from view_contab_bal_balanta_s
  left join conts c on c.conts = view_contab_bal_balanta_s.conts)");

// The account's translated name is taken from the conta_lang rows whose conta is a single dot. The
// distinct folds identical translations into one, so that they don't repeat the balance row; two
// different names for one account and language would still repeat it.
const QString kQSLang = QStringLiteral(
    R"(select s.conts, l.den_conta as den_conts, c.clasa_conts, left(s.conts, 1)::varchar(1) as clasa,
       left(s.conts, 2)::varchar(2) as grupa, left(s.conts, 3)::varchar(3) as subgrupa, s.tip_conts,
       s.sold_db_init_lei, s.sold_cr_init_lei, s.rulaj_db_lei, s.rulaj_cr_lei, s.total_rulaj_db_ant_lei,
       s.total_rulaj_cr_ant_lei, s.total_rulaj_db_lei, s.total_rulaj_cr_lei, s.total_sume_db_lei, s.total_sume_cr_lei,
       s.data_incep_bal, s.data_sf, s.sold_db_lei, s.sold_cr_lei, s.sold_db_lei_recalc, s.sold_cr_lei_recalc
  from view_contab_bal_balanta_s s
  left join (select distinct conts, lang, den_conta from conta_lang where conta = '.') l
    on l.conts = s.conts and l.lang = :lang
  left join conts c on c.conts = s.conts)");

// The three workbook heads fix the columns and their order in the sheet. They end in an open
// parenthesis: balanceExcel() puts the inner statement after it, then closes it with an alias and
// the order. A column named here must therefore come out of the inner statement, in the translated
// form as well where a language is passed on.
const QString kEA1 = QStringLiteral(
    R"(select data_incep_bal,clasa_conts,conts,conta,den_conta,sold_db_init_lei,sold_cr_init_lei,rulaj_db_lei,rulaj_cr_lei,total_rulaj_db_lei,total_rulaj_cr_lei,total_sume_db_lei,total_sume_cr_lei,sold_db_lei_recalc, sold_cr_lei_recalc,sold_db_lei,sold_cr_lei from ()");
const QString kEA2 = QStringLiteral(
    R"(select data_incep_bal,conts,conta,den_conta,sold_db_anterior_lei,sold_cr_anterior_lei,rulaj_db_lei,rulaj_cr_lei,total_rulaj_db_lei,total_rulaj_cr_lei,total_rulaj_db_ant_lei,total_rulaj_cr_ant_lei,total_sume_db_lei,total_sume_cr_lei,sold_db_lei_recalc,sold_cr_lei_recalc ,sold_db_lei,sold_cr_lei from ()");
const QString kES = QStringLiteral(
    R"(select conts,den_conts,sold_db_init_lei,sold_cr_init_lei,rulaj_db_lei,rulaj_cr_lei,total_rulaj_db_lei,total_rulaj_cr_lei,total_sume_db_lei,total_sume_cr_lei,sold_db_lei_recalc,sold_cr_lei_recalc from ( )");

// The group's statements end with their own order, so orderOf() adds nothing to them. Their
// account condition ignores letter case, and holdingQuery() appends the wildcard to its value.
const QString kHA = QStringLiteral(
    R"(select * from o_holding_view_contab_bal_balanta_a_prez_sold(:gl_schema, :data_incep, :data_sf) where conts ilike :cont_filtru order by conts, conta, cod_cci, firma )");
// The workbook form in lei: amounts are rounded to two decimals and the company name is cut to 20
// characters by the casts. It has no account condition, which is why holdingQuery() leaves
// cont_filtru unbound for it.
const QString kHAX = QStringLiteral(
    R"(select cast(firma as varchar(20)) as firma,cod_cci,conts,conta,cast(sold_db_init_lei as numeric(18,2)),cast(sold_cr_init_lei as numeric(18,2)),cast(rulaj_db_lei as numeric(18,2)),cast(rulaj_cr_lei as numeric(18,2)), cast(total_rulaj_db_lei as numeric(18,2)),cast(total_rulaj_cr_lei as numeric(18,2)), cast(total_sume_db_lei as numeric(18,2)),cast(total_sume_cr_lei as numeric(18,2)),cast(sold_db_lei_recalc as numeric(18,2)),cast(sold_cr_lei_recalc as numeric(18,2)) from o_holding_view_contab_bal_balanta_a_prez_sold(:gl_schema, :data_incep, :data_sf) order by conts, conta, cod_cci, firma )");
// Casting to a shorter varchar cuts the text, so this gives the same class, group and subgroup as
// the left() calls of the company's own synthetic statement.
const QString kHS = QStringLiteral(
    R"(select *, cast(conts as varchar(1)) as clasa, cast(conts as varchar(2)) as grupa, cast(conts as varchar(3)) as subgrupa from o_holding_view_contab_bal_balanta_s(:gl_schema, :data_incep, :data_sf) where conts ilike :cont_filtru order by conts, firma )");

// The order that makes each list's rows stand in one place.
QString orderOf(BalanceQuery q)
{
    // Bare column names are used because the order is appended after balanceQuery() may have
    // wrapped the statement for the account filter. They name output columns, so they hold with
    // and without the wrapping, whereas a prefix such as a. would be unknown outside the inner
    // select.
    switch (q) {
    case BalanceQuery::A:
        return QStringLiteral(" order by clasa, conts, conta");
    case BalanceQuery::V:
        return QStringLiteral(" order by clasa_conts, conts, conta");
    case BalanceQuery::O:
        return QStringLiteral(" order by eu_punct_lucru, conts, conta");
    case BalanceQuery::S:
    case BalanceQuery::G:
        return QStringLiteral(" order by conts");
    case BalanceQuery::HA:
    case BalanceQuery::HS: // ordered by their statements
    case BalanceQuery::None:
        break;
    }
    return {};
}

// Several queries share a dataset: A and V both run on the analytic one, S and G on the synthetic
// one. The dataset's own statement says nothing of which list is open, as each run sets a new one.
// None gives an empty name.
QString datasetOf(BalanceQuery q)
{
    switch (q) {
    case BalanceQuery::A:
    case BalanceQuery::V:
        return kAnalytic;
    case BalanceQuery::O:
        return kWorkPoints;
    case BalanceQuery::S:
    case BalanceQuery::G:
        return kSynthetic;
    case BalanceQuery::HA:
        return kHoldingA;
    case BalanceQuery::HS:
        return kHoldingS;
    case BalanceQuery::None:
        break;
    }
    return {};
}

QStringList list(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* i : items)
        out << QString::fromLatin1(i);
    return out;
}

// One layout to print: its name, the names of the values it is given and, where there is one, the
// layout that replaces it for English. An empty English name means that the same layout serves the
// other languages too.
BalanceLayout step(const char* layout, std::initializer_list<const char*> params = {}, const char* english = "")
{
    return BalanceLayout{QString::fromLatin1(layout), list(params), QString::fromLatin1(english)};
}

BalanceCode balance(std::initializer_list<const char*> codes, BalanceQuery q, BalanceExcel excel,
                    BalanceChooser chooser, bool box, QList<BalanceLayout> layouts)
{
    BalanceCode c;
    c.codes = list(codes);
    c.query = q;
    c.excel = excel;
    c.chooser = chooser;
    c.accountBox = box;
    // Derived from the query, so a table row can't disagree with itself. It decides which report
    // project describe() gives the code: S, G and HS go to the synthetic project, the analytic,
    // work-point and analytic holding lists to the other.
    c.synthetic = q == BalanceQuery::S || q == BalanceQuery::G || q == BalanceQuery::HS;
    c.layouts = std::move(layouts);
    return c;
}

// A group row has neither a chooser nor the account box, since runHolding takes no selection. The
// flag dayBeforeEnd moves the end of the period one day back in holdingQuery().
BalanceCode holding(std::initializer_list<const char*> codes, BalanceQuery q, BalanceExcel excel, bool dayBeforeEnd,
                    QList<BalanceLayout> layouts)
{
    BalanceCode c = balance(codes, q, excel, BalanceChooser::None, false, std::move(layouts));
    c.dayBeforeEnd = dayBeforeEnd;
    return c;
}

} // namespace

// The table is built at the first call and lives until the program ends, so the pointer that runOk
// keeps to one of its rows stays valid. A code stands in one row only; the lookups run to the end
// of the list, and a repeated code would silently take its last row. Layouts print in the order
// given: ListaBalA prints Balanta_A first, then Balanta_A_Total.
const QList<BalanceCode>& balanceCodes()
{
    using Q = BalanceQuery;
    using E = BalanceExcel;
    using C = BalanceChooser;
    // The signatures are handed to every analytic list in lei before its
    // first layout; the English layouts print without parameters.
    static const QList<BalanceCode> codes{
        balance({"ListaBalA"}, Q::A, E::A1, C::Accounts, true,
                {step("Balanta_A", {"Intocmit", "DirectorEconomic"}),
                 step("Balanta_A_Total", {"erbal", "Intocmit", "DirectorEconomic"}, "BalantaAEngleza")}),
        balance({"ListaBalA1"}, Q::A, E::A1, C::Accounts, false,
                {step("Balanta_A", {"Intocmit", "DirectorEconomic"}),
                 step("Balanta_A_fara_recalc", {"erbal", "Intocmit", "DirectorEconomic"})}),
        balance({"ListaBalASoldAnt"}, Q::A, E::A2, C::Accounts, true,
                {step("Balanta_A", {"Intocmit", "DirectorEconomic"}), step("Balanta_A_SolduriPrecedente", {"erbal"})}),
        balance({"ListaBalARulajeAnt"}, Q::A, E::A2, C::Accounts, true,
                {step("Balanta_A", {"Intocmit", "DirectorEconomic"}), step("Balanta_A_RulajePrecedente", {"erbal"})}),
        balance({"ListaBalALei"}, Q::A, E::A1, C::Accounts, true,
                {step("Balanta_A", {"Intocmit", "DirectorEconomic", "erbal"})}),
        balance({"ListBalAValuta"}, Q::V, E::Print, C::Accounts, true,
                {step("Balanta_A_Valuta_Total", {"erbal", "Intocmit", "DirectorEconomic"}, "BalantaAValutaEngleza")}),
        balance({"ListBalAValutaCS"}, Q::V, E::Print, C::Accounts, true,
                {step("Balanta_A_Valuta_Total_1", {"erbal", "Intocmit", "DirectorEconomic"}, "BalantaAValutaEngleza")}),
        balance({"ListBalAValuta_FGCR"}, Q::V, E::Print, C::Accounts, true,
                {step("Balanta_A_Valuta_FGCR", {"erbal", "Intocmit", "DirectorEconomic"}, "BalantaAValutaEngleza")}),
        balance({"ListBalAValuta1"}, Q::V, E::Print, C::Accounts, false,
                {step("Balanta_A_Valuta1", {"erbal", "Intocmit", "DirectorEconomic"}, "BalantaAValutaEngleza")}),
        balance({"ListBalAValuta_FGCR1"}, Q::V, E::Print, C::Accounts, false,
                {step("Balanta_A_Valuta_FGCR1", {"erbal", "Intocmit", "DirectorEconomic"}, "BalantaAValutaEngleza")}),
        balance({"ListaBalValutaRulajeAnt"}, Q::V, E::Print, C::Accounts, false,
                {step("Balanta_A_Valuta_RulajePrecedente")}),
        balance({"ListBalAValutaSpecial"}, Q::V, E::Print, C::Accounts, true, {step("Balanta_A_Valuta_Special")}),
        balance({"ListBalAValutaObiective"}, Q::O, E::Print, C::None, false, {step("Balanta_A_Valuta_Obiective")}),
        balance({"ListaBal"}, Q::S, E::S, C::Synthetic, true,
                {step("Balanta_S", {"erbal", "Intocmit", "DirectorEconomic"}, "BalantaSEngleza")}),
        balance({"ListaBalSpecial"}, Q::S, E::S, C::Synthetic, true, {step("Balanta_SSpecial")}),
        balance({"ListaBalGr"}, Q::G, E::Print, C::Synthetic, true, {step("Balanta_S_G")}),
        balance({"ListaBalClase"}, Q::G, E::Print, C::None, false,
                {step("Balanta_S_Clase", {"Intocmit", "DirectorEconomic"})}),
        balance({"ListaBalGrSpecial"}, Q::G, E::Print, C::None, true, {step("Balanta_S_GSpecial")}),
        // The group's balances: in lei to the day before the month's last.
        holding({"ListaBalA_Holding"}, Q::HA, E::HoldingLei, true, {step("Balanta_A_Total_Holding")}),
        holding({"ListaBalALei_Holding"}, Q::HA, E::HoldingLei, true, {step("Balanta_A_Holding")}),
        holding({"ListaBalA_Holding_cum"}, Q::HA, E::Print, true, {step("Bal_A_Total_Holding_cum")}),
        holding({"ListBalAValuta_Holdi"}, Q::HA, E::Print, false, {step("Balanta_A_Valuta_Total_Holdi")}),
        holding({"ListaBal_Holding"}, Q::HS, E::Print, false, {step("Balanta_S_Holding")}),
        holding({"ListaBal_Holding_cum"}, Q::HS, E::Print, false,
                {step("Bal_S_Holding_cum", {"erbal", "Intocmit", "DirectorEconomic"})}),
        holding({"ListaBalGr_Holding"}, Q::HS, E::Print, false,
                {step("Balanta_S_G_Holding", {"Intocmit", "DirectorEconomic"})}),
        // Opens the form and prints nothing.
        balance({"ListBalValuta"}, Q::None, E::Print, C::None, false, {}),
    };
    return codes;
}

// Gives the statement and its bound values without an order, because the print and the workbook
// forms add different ones. The group's queries and None return an empty result; the group's come
// from holdingQuery() instead.
BalanceSql balanceQuery(BalanceQuery query, const QString& language, const QString& pattern)
{
    // The work-point and group lists have no query in another language: they
    // list the account names of the chart.
    const bool lang = !language.isEmpty() && query != BalanceQuery::O && query != BalanceQuery::G;
    QString sql;
    switch (query) {
    case BalanceQuery::A:
        sql = lang ? kQALang : kQA;
        break;
    case BalanceQuery::V:
        sql = lang ? kQVLang : kQV;
        break;
    case BalanceQuery::O:
        sql = kQO;
        break;
    // The group list G shares the statement of S, but lang is false for it, so it takes the names
    // of the chart even when a language is chosen.
    case BalanceQuery::S:
    case BalanceQuery::G:
        sql = lang ? kQSLang : kQS;
        break;
    case BalanceQuery::HA:
    case BalanceQuery::HS:
    case BalanceQuery::None:
        return {};
    }
    // Only the translated statements contain :lang, so it is bound only with them.
    BalanceSql out;
    if (lang)
        out.params.set(QStringLiteral("lang"), language, db::ParamType::Text);
    // The pattern is the user's: no wildcard is added.
    if (!pattern.trimmed().isEmpty()) {
        // The filter is put around the statement instead of inside it: conts exists in more than
        // one of the joined tables, while outside there is one output column of that name. A
        // pattern of spaces counts as none, otherwise it is bound as typed. So 70 finds just the
        // account 70, and 70% finds 701 and 704 too.
        sql = QStringLiteral("select * from ( ") + sql
              + QStringLiteral(" ) as balanta where balanta.conts like :cont_filtru");
        out.params.set(QStringLiteral("cont_filtru"), pattern, db::ParamType::Text);
    }
    out.sql = sql;
    return out;
}

// Wraps the query in the fixed column list of the code's workbook form. The account filter is
// already inside the parentheses by then, and the order goes outside, after the alias.
BalanceSql balanceExcel(const BalanceCode& code, const QString& language, const QString& pattern)
{
    switch (code.excel) {
    case BalanceExcel::A1: {
        BalanceSql q = balanceQuery(BalanceQuery::A, language, pattern);
        q.sql = kEA1 + q.sql + QStringLiteral(") as balanta_excel order by conts,conta");
        return q;
    }
    // The language is dropped on purpose: kEA2 asks for sold_db_anterior_lei and
    // sold_cr_anterior_lei, which the plain analytic statement has and the translated one lacks.
    // Passing the language on would make the statement fail on unknown columns.
    case BalanceExcel::A2: {
        // The previous balances are those of the chart's names.
        BalanceSql q = balanceQuery(BalanceQuery::A, QString(), pattern);
        q.sql = kEA2 + q.sql + QStringLiteral(") as balanta_excel order by conts,conta");
        return q;
    }
    case BalanceExcel::S: {
        BalanceSql q = balanceQuery(BalanceQuery::S, language, pattern);
        q.sql = kES + q.sql + QStringLiteral(" ) as balanta_s_excel order by conts");
        return q;
    }
    // Codes without a workbook form of their own export the same rows, in the same order, as they
    // print.
    case BalanceExcel::HoldingLei:
    case BalanceExcel::Print:
        break;
    }
    BalanceSql q = balanceQuery(code.query, language, pattern);
    q.sql += orderOf(code.query);
    return q;
}

// Takes any day of the month and bounds the period from it, so the caller needn't normalise the
// date.
BalanceSql holdingQuery(const BalanceCode& code, bool workbook, const QString& database, const QDate& month,
                        const QString& pattern)
{
    // For 15 March the start is 1 March and the end 31 March, found as the day before 1 April,
    // which suits months of any length. With dayBeforeEnd the end becomes 30 March.
    const QDate start(month.year(), month.month(), 1);
    QDate end = start.addMonths(1).addDays(-1);
    if (code.dayBeforeEnd)
        end = end.addDays(-1);
    BalanceSql out;
    // The rounded form applies only to a workbook of a HoldingLei code. The other workbooks take
    // the printed statement, and HS has one statement for both uses.
    const bool lei = workbook && code.excel == BalanceExcel::HoldingLei;
    out.sql = code.query == BalanceQuery::HS ? kHS : lei ? kHAX : kHA;
    // The whole name of the company database, however long.
    out.params.set(QStringLiteral("gl_schema"), database, db::ParamType::Text);
    out.params.set(QStringLiteral("data_incep"), QDateTime(start, QTime(0, 0)), db::ParamType::Timestamp);
    // The end is a timestamp at the last millisecond of its day, so that entries timed during that
    // day still fall within the period.
    out.params.set(QStringLiteral("data_sf"), QDateTime(end, QTime(23, 59, 59, 999)), db::ParamType::Timestamp);
    // The wildcard is added here, unlike in the company's own lists: 70 becomes 70% and finds 701
    // as well. An empty box becomes a lone %, which matches whatever account is not null, so no
    // separate statement without a filter is needed.
    if (!lei)
        out.params.set(QStringLiteral("cont_filtru"), pattern + u'%', db::ParamType::Text);
    return out;
}

// ---------------------------------------------------------------------------

listbase::ListFormDescription TfrmListeBalanteContabile::describe()
{
    listbase::ListFormDescription d;
    d.className = QStringLiteral("TfrmListeBalanteContabile");
    d.objectName = QStringLiteral("frmListeBalanteContabile");
    d.caption = QStringLiteral("Liste Balante Contabile");
    d.project = kProjectA;
    d.projectBesideProgram = true;
    d.partners = false;
    d.groups = false;
    // One date is enough: the run derives the first and the last day of the period from the month
    // of the start date, whichever day is picked.
    d.showEnd = false;
    d.startCaption = QStringLiteral("Luna Contabila ");
    // Pairs a dataset with the name under which the report project knows its data connection. The
    // names on the right belong to the projects and must be spelled as they are there.
    d.connections = {
        {QStringLiteral("dseu"), QStringLiteral("RDSCEu")},
        {QStringLiteral("dsdata_list"), QStringLiteral("RvDSCData_list")},
        {kAnalytic, QStringLiteral("RDSCView_contab_bal_balanta_a_prez_sold")},
        {kSynthetic, QStringLiteral("RDSCView_contab_bal_balanta_s")},
        {kWorkPoints, QStringLiteral("RvDSCView_contab_bal_balanta_a_prez_sold_com_int")},
        {kHoldingA, QStringLiteral("RvDSCView_contab_bal_balanta_a_prez_sold_Holding")},
        {kHoldingS, QStringLiteral("RvDSCView_contab_bal_balanta_s_Holding")},
    };
    // The base form's codes are generated from balanceCodes(), so a new row there is enough to
    // make a code known. printLayouts relies on this when it looks up a code's project without
    // testing for null.
    for (const BalanceCode& b : balanceCodes()) {
        listbase::ListCode c;
        c.codes = b.codes;
        c.dataset = datasetOf(b.query);
        c.project = b.synthetic ? kProjectS : kProjectA;
        c.projectBesideProgram = true;
        d.codes.push_back(c);
    }
    return d;
}

TfrmListeBalanteContabile::TfrmListeBalanteContabile(QWidget* parent) : listbase::TListForm(describe(), parent)
{
    // Without the data module the datasets are made with no connection, so the form can be
    // constructed before a database is there. Showing and running it do need the module.
    db::Connection* conn = core::dmYRK ? core::dmYRK->conYRK : nullptr;
    dsfunctie_tipizat = new db::Dataset(conn, this);
    dsfunctie_tipizat->setObjectName(QStringLiteral("dsfunctie_tipizat"));
    dsfunctie_tipizat->setSql(QStringLiteral(R"(select * from functie_tipizat where functie=:pfunctie)"));
    dsfunctie_tipizat->setReadOnly(true);
    dsraport_semnaturi = new db::Dataset(conn, this);
    dsraport_semnaturi->setObjectName(QStringLiteral("dsraport_semnaturi"));
    dsraport_semnaturi->setSql(QStringLiteral(
        R"(select * from raport_semnatura where den_raport = :denumire_raport order by scv, id_raport_semnatura)"));
    dsraport_semnaturi->setReadOnly(true);
    // The group's balances are read through the management database.
    for (const QString& name : {kHoldingA, kHoldingS})
        if (db::Dataset* ds = dataset(name))
            ds->setConnection(core::dmYRK ? core::dmYRK->conYrk_mgm : nullptr);

    Label3 = new QLabel(QStringLiteral("Filtru Cont"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setToolTip(QStringLiteral("Ex: 7% - clasa conturi venit"));
    CheckBox1 = new QCheckBox(QStringLiteral("Da/Nu Limba straina"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    LabelLimba = new QLabel(this);
    LabelLimba->setObjectName(QStringLiteral("Label2"));
    LabelLimba->setStyleSheet(QStringLiteral("background: #d0d0d0"));
    LabelLimba->setMinimumWidth(90);
    Button1 = new QPushButton(QStringLiteral("..."), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setMaximumWidth(30);
    chcont = new QCheckBox(QStringLiteral("Selectie conturi"), this);
    chcont->setObjectName(QStringLiteral("chcont"));
    chbPL = new QCheckBox(QStringLiteral("Selectie Puncte de Lucru"), this);
    chbPL->setObjectName(QStringLiteral("chbPL"));
    chbPL->setVisible(false);
    addBox(chcont);
    addBox(chbPL);

    // Unticking forgets the language, so ticking again starts with none. A ticked box with no
    // language chosen changes nothing in the lists, because balanceQuery() looks at the language
    // text and not at the box.
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) {
        LabelLimba->setVisible(on);
        Button1->setVisible(on);
        if (!on)
            m_limba.clear();
        LabelLimba->setText(m_limba);
    });
    connect(Button1, &QPushButton::clicked, this, [this] { ui::runReported([this] { chooseLanguage(); }); });

    auto* grid = new QGridLayout;
    grid->addWidget(Label3, 0, 0);
    grid->addWidget(Edit1, 0, 1, 1, 2);
    grid->addWidget(CheckBox1, 1, 0);
    grid->addWidget(LabelLimba, 1, 1);
    grid->addWidget(Button1, 1, 2);
    if (auto* main = qobject_cast<QVBoxLayout*>(layout()))
        main->insertLayout(1, grid);
    LabelLimba->setVisible(false);
    Button1->setVisible(false);
    resize(400, 320);
}

void TfrmListeBalanteContabile::chooseLanguage()
{
    // Leaving the chooser without a row keeps the language picked before.
    if (auto row = nomenclatures::choose(QStringLiteral("TfrmLang"))) {
        m_limba = row->value(QStringLiteral("lang")).toString();
        LabelLimba->setText(m_limba);
    }
}

// Resets the form at each showing, since it may be shown again for another code: the filter and
// the language are emptied, and the boxes are shown as the current code and the company's settings
// ask.
void TfrmListeBalanteContabile::formShow()
{
    Edit1->clear();
    // The month is the accounting's closing month at every showing.
    QDate month = ui::clock().today();
    {
        db::Dataset aplicatie(core::dmYRK->conYRK);
        aplicatie.setSql(QStringLiteral(R"(select * from aplicatie where aplicatie = 'Contabilitate')"));
        aplicatie.open();
        // The month falls back to today's when the application's row is missing or its data_co
        // holds no valid date.
        if (!aplicatie.isEmpty() && aplicatie.value(QStringLiteral("data_co")).toDate().isValid())
            month = aplicatie.value(QStringLiteral("data_co")).toDate();
    }
    cxDateEdit1->setDate(month);
    dseu()->requery();
    CheckBox1->setChecked(false);
    // Cleared by hand as well, because the box signals only a change: if it was unticked already,
    // the handler that hides the label and the button doesn't run.
    m_limba.clear();
    LabelLimba->setVisible(false);
    Button1->setVisible(false);
    setBoxShown(chbPL,
                dseu()->isEmpty() ? false : dseu()->value(QStringLiteral("da_nu_balanta_pe_obiective")).toBool());
    const listbase::CatalogueRow row = listbase::currentCatalogueRow();
    bool box = false;
    for (const BalanceCode& c : balanceCodes())
        if (c.codes.contains(row.raport))
            box = c.accountBox;
    setBoxShown(chcont, box);
    // The signature rows are picked by the catalogue row's clasa, not by its report code.
    // printLayouts later hands this dataset to the report.
    dsraport_semnaturi->close();
    dsraport_semnaturi->setParam(QStringLiteral("denumire_raport"), row.clasa, db::ParamType::Text);
    dsraport_semnaturi->open();
}

// Returns the warning to be printed on the balance, empty when there is nothing to report or the
// check doesn't apply. It runs only for the company whose fiscal code equals the one set in
// config_yrk: an empty setting turns it off, and both codes are trimmed so that padding doesn't
// make them differ.
QString TfrmListeBalanteContabile::postingCheck(const QDate& monthStart, const QDate& monthEnd)
{
    db::Connection& conn = *core::dmYRK->conYRK;
    const QString fiscal =
        conn.scalar(QStringLiteral(R"(select cod_cci_verif_contare_balanta from config_yrk limit 1)"))
            .toString()
            .trimmed();
    dseu()->requery();
    const QString own = dseu()->isEmpty() ? QString() : dseu()->value(QStringLiteral("cod_cci")).toString().trimmed();
    if (fiscal.isEmpty() || fiscal != own)
        return {};
    // Months that start before this date are left out: with 1 March, February is skipped and March
    // is checked. When the date isn't valid, the month is checked whatever it is.
    if (core::gDataCoContabilitate.isValid() && monthStart < core::gDataCoContabilitate)
        return {};
    ui::dialogs().information(QStringLiteral(
        "Vom verifica suplimentar pt.dv. daca aveti erori la contarea documentelor din aplicatii, pentru a inscrie pe "
        "ListaBalA,ListaBalARulajeAnt,ListaBalASoldAnt,ListBalAValuta daca e lista balanta cu erori!"));
    // The check borrows the datasets and the command of the posting form. Without that form it
    // throws, which also ends the run that called it.
    auto* contare = ui::FormRegistry::instance().get<payments::TfrmContare_Doc>(QStringLiteral("TfrmContare_Doc"));
    if (!contare)
        throw db::UserError(QStringLiteral("Contarea documentelor nu face parte din program."));
    // The period goes through the command's own connection, because the temporary table created
    // next belongs to that database session and must be filled for the same period.
    core::ListReading::writePeriod(*contare->cmdcreare.connection(),
                                   db::Params()
                                       .set(QStringLiteral("data_incep"), monthStart, db::ParamType::Date)
                                       .set(QStringLiteral("data_sf"), monthEnd, db::ParamType::Date));
    // The temporary table outlives a run for as long as the session does, so it is dropped first;
    // a second check in one session would otherwise fail on creating it.
    for (const char* sql : {"drop table if exists temp_view_contab_det",
                            "create temp table temp_view_contab_det as select * from view_contab_det"}) {
        contare->cmdcreare.setSql(QString::fromLatin1(sql));
        // The command belongs to the posting form and may still hold values of another statement;
        // these two take none.
        contare->cmdcreare.params() = db::Params();
        contare->cmdcreare.execute();
    }
    // Read for this month, whatever an earlier run left open; a line counts
    // when it lacks its journal or carries an error.
    QString text;
    db::Dataset* det = contare->dsview_contab_det;
    det->requery();
    bool errors = false;
    // One faulty line is enough for the message, so the reading stops at the first.
    for (det->first(); !det->eof() && !errors; det->next())
        errors = det->value(QStringLiteral("cu_erori")).toBool();
    det->close();
    if (errors)
        text = QStringLiteral("Balanta cu erori contare documente din aplicatii ");
    db::Dataset* nelistate = contare->dsnelistate;
    nelistate->close();
    nelistate->setParam(QStringLiteral("data_incep"), monthStart, db::ParamType::Date);
    nelistate->setParam(QStringLiteral("data_sf"), monthEnd, db::ParamType::Date);
    nelistate->open();
    // Both notes can apply, and the second is appended to the first; either can also stand alone.
    if (!nelistate->isEmpty())
        text += QStringLiteral("-ATENTIE aveti Facturi emise pe calculator Nelistate ! ");
    nelistate->close();
    return text;
}

// The steps before the code is tested run for every code: the signatures, the posting check and
// the handing over of selections. After that a code goes one of three ways: the group's run, the
// workbook or the printed layouts.
void TfrmListeBalanteContabile::runOk()
{
    ui::WaitCursor wait;
    // A guard, not a call at the end, because the run has many early returns and may throw; the
    // datasets are closed in each of these cases.
    const auto finalStep = qScopeGuard([&] { closeDatasets(); });
    const QString raport = listbase::currentCatalogueRow().raport;
    const BalanceCode* code = nullptr;
    for (const BalanceCode& c : balanceCodes())
        if (c.codes.contains(raport))
            code = &c;

    // A fresh run drops what an earlier list had set. printLayouts replaces it once more, with the
    // project of the code itself.
    reportRun() = report::ReportRun(projectPath());
    // Reads the person who holds a function, reopening one dataset with another parameter. A
    // function without a row gives an empty name, so the signature prints blank.
    const auto person = [this](const QString& function) {
        dsfunctie_tipizat->close();
        dsfunctie_tipizat->setParam(QStringLiteral("pfunctie"), function, db::ParamType::Text);
        dsfunctie_tipizat->open();
        return dsfunctie_tipizat->isEmpty() ? QString()
                                            : dsfunctie_tipizat->value(QStringLiteral("nume_prenume")).toString();
    };
    const QString intocmit = person(QStringLiteral("Intocmit Balanta Contabila"));
    const QString director = person(QStringLiteral("Director Economic"));
    dsfunctie_tipizat->close();

    const QDate any = cxDateEdit1->date();
    // For a date in March the period written later is 1 to 30 March, while the posting check below
    // is given 1 to 31 March. The two ends differ on purpose and must not be merged into one
    // variable.
    const QDate start(any.year(), any.month(), 1);
    // The month's end is written as the day before its last day.
    const QDate end = start.addMonths(1).addDays(-2);
    // The check reads the postings of the whole month, as the balance
    // counts them, its last day included.
    const QString erbal = postingCheck(start, start.addMonths(1).addDays(-1));

    // A tick left on a box that is hidden for the current code doesn't count. The same test guards
    // the work-point box further down.
    const bool accounts = chcont->isChecked() && chcont->isVisibleTo(this);
    if (accounts && !Edit1->text().trimmed().isEmpty()) {
        ui::dialogs().warning(QStringLiteral("Filtru cont si selectie conturi nu se pot folosi simultan!"));
        return;
    }
    // A selection narrows only the run whose chooser handed it over.
    std::optional<AccountSelection> selection;
    if (code && accounts && code->chooser != BalanceChooser::None)
        selection =
            TAccountChooser::handOver(code->chooser == BalanceChooser::Accounts ? QStringLiteral("TfrmConta_select")
                                                                                : QStringLiteral("TfrmConts_select"));
    // There is one selection for the run, so chosen work points take the place of chosen accounts.
    // If none are handed over, the account selection stays.
    if (chbPL->isChecked() && chbPL->isVisibleTo(this)) {
        if (auto points = TAccountChooser::handOver(QStringLiteral("TfrmEu_punct_lucru_select")))
            selection = points;
    }
    if (!code || code->query == BalanceQuery::None)
        return;

    // The company's own balances say which history their opening stands on
    // (a stored closing, or earlier postings carried forward); the group's
    // lists read other companies' books and print nothing of it.
    const QString deschidere =
        code->query == BalanceQuery::HA || code->query == BalanceQuery::HS
            ? QString()
            : core::dmYRK->conYRK
                  ->scalar(QStringLiteral("select o_conta_deschidere_sursa(:an)"),
                           db::Params().set(QStringLiteral("an"), QDate(start.year(), 1, 1), db::ParamType::Date))
                  .toString();
    // Keyed by the parameter names used in the table's layouts; printLayouts picks from here the
    // ones a layout asks for.
    const QHash<QString, QString> values{{QStringLiteral("erbal"), erbal},
                                         {QStringLiteral("Intocmit"), intocmit},
                                         {QStringLiteral("DirectorEconomic"), director},
                                         {QStringLiteral("deschidere"), deschidere}};
    if (code->query == BalanceQuery::HA || code->query == BalanceQuery::HS) {
        runHolding(*code, values);
        return;
    }
    // The workbook's name is asked before the period is written.
    const bool toWorkbook = chbxls->isChecked();
    // Cancelling the file question ends the run here, with no period written and no statement
    // opened.
    const QString file = toWorkbook ? listbase::askWorkbookFile() : QString();
    if (toWorkbook && file.isEmpty())
        return;
    db::Connection& conn = *core::dmYRK->conYRK;
    core::ListReading reading(periodRowReader());
    core::ListReading::writePeriod(conn, db::Params{{QStringLiteral("data_incep_bal"), start},
                                                    {QStringLiteral("data_incep"), start},
                                                    {QStringLiteral("data_sf"), end}});
    dseu()->requery();
    db::Dataset* ds = freshDataset(datasetOf(code->query));
    const QString pattern = Edit1->text();
    // Shared by the print and the workbook, which differ only in the statement. The whole
    // parameter set is replaced, so a :lang or :cont_filtru of an earlier run can't stay on the
    // shared dataset. The selection is applied last because it works on the opened dataset.
    const auto openWith = [&](const BalanceSql& q) {
        ds->setSql(q.sql);
        ds->params() = q.params;
        ds->open();
        if (selection)
            selection->applyTo(*ds);
        return true;
    };
    if (toWorkbook) {
        listbase::writeWorkbook(
            this, ds, file, [&] { return openWith(balanceExcel(*code, m_limba, pattern)); }, lblexport);
        return;
    }
    BalanceSql print = balanceQuery(code->query, m_limba, pattern);
    print.sql += orderOf(code->query);
    openWith(print);
    printLayouts(*code, values);
    core::ListReading::end();
}

// Runs the group's codes. The flag passed to the opening chooses between the workbook and the
// printed statement; the name of the current database tells the functions which company asks.
void TfrmListeBalanteContabile::runHolding(const BalanceCode& code, const QHash<QString, QString>& values)
{
    // Neither the period table, the selection nor the language: the group's
    // functions take the month and the pattern.
    dseu()->requery();
    db::Dataset* ds = freshDataset(datasetOf(code.query));
    const auto openWith = [&](bool workbook) {
        const BalanceSql q = holdingQuery(code, workbook, core::gBazaDate, cxDateEdit1->date(), Edit1->text());
        ds->setSql(q.sql);
        ds->params() = q.params;
        ds->open();
        return true;
    };
    if (chbxls->isChecked()) {
        listbase::exportToWorkbook(
            this, ds, [&] { return openWith(true); }, lblexport);
        return;
    }
    openWith(false);
    printLayouts(code, values);
}

// Runs the code's layouts in order, in one report run with the project of that code, so the
// opening note is set once, ahead of the loop.
void TfrmListeBalanteContabile::printLayouts(const BalanceCode& code, const QHash<QString, QString>& values)
{
    const listbase::ListCode* listCode = codeFor(code.codes.first());
    reportRun() = report::ReportRun(projectPath(*listCode));
    reportRun().setDataConnection(QStringLiteral("RvDSCraport_Semnaturi"), dsraport_semnaturi);
    // Only this exact language text switches to the English layouts. Another language keeps the
    // usual layouts, over rows that already carry the translated account names.
    const bool english = m_limba == QLatin1String("engleza");
    reportRun().setParam(QStringLiteral("deschidere"), values.value(QStringLiteral("deschidere")));
    for (const BalanceLayout& l : code.layouts) {
        // The choice is made per layout: for ListaBalA in English, Balanta_A has no English
        // counterpart and prints as usual with its signatures, then BalantaAEngleza takes the
        // place of Balanta_A_Total and is given none of that step's values.
        if (english && !l.english.isEmpty()) {
            runLayout(l.english);
            continue;
        }
        // A name missing from the values gives an empty text and no error, so a misspelt parameter
        // in the table shows up only as a blank on the page.
        for (const QString& p : l.params)
            reportRun().setParam(p, values.value(p));
        runLayout(l.layout);
    }
}

} // namespace yrk::suite_lists
