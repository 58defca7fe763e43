/*
 * Lists a partner's open documents, its account sheet and the articles sold to it. The sheet and
 * the articles are plain specs over one SQL text each. The open documents need a class, because
 * the user also picks a reference currency and rate: runSearch checks them, writes them to the
 * period row and reopens the query, which reads them back from data_list and divides by the rate.
 * The partner is not asked for here; two of the queries take it as the parameter ppartener, which
 * has to be set from outside.
 */
#include "analyses/partneranalyses.h"

#include "core/errorreport.h"
#include "nomenclatures/chooser.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/periodrow.h"
#include "platform/db/typedtext.h"
#include "platform/grid/datagrid.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace yrk::analyses {

using grid::SummaryKind;
using grid::SummarySpec;

namespace {

const char* const kSqlRestCurent = R"(
select v.*, coalesce(doc.curs, 1) as curs, doc.conts_doc, doc.conta_doc, tip_doc.urm_incasare,
       doc.partener_punct_lucru, doc.data_scadenta, doc.emitent, doc.loc, doc.com_int, doc.eu_punct_lucru,
       doc.comisionar as agent, doc.data_doc_baza, doc.tip_doc_baza, doc.nr_doc_baza,
       coalesce(doc.gr_doc, tip_doc.denumire_doc)::varchar(50) as gr_doc,
       null::numeric(18,2) as val_creditare_client, null::numeric(18,2) as val_creditare_furnizor,
       extract(year from v.data_doc)::integer as an_doc, extract(month from v.data_doc)::integer as luna_doc,
       doc.da_nu_tva_la_incasare, doc.data_emitere, doc.obs_txt, com_int.com_int_sup,
       extract(year from partener.data_ins)::integer as an_ins_partener,
       coalesce(o_curs_la_data(v.moneda, current_date), doc.curs, 1) as curs_reevaluare,
       (v.val_mon * coalesce(doc.curs, 1))::numeric(18,2) as val_mon_lei,
       (v.val_mon_inc * coalesce(doc.curs, 1))::numeric(18,2) as val_mon_inc_lei,
       (v.val_mon_pl * coalesce(doc.curs, 1))::numeric(18,2) as val_mon_pl_lei,
       (v.rest_mon_com * coalesce(doc.curs, 1))::numeric(18,2) as rest_mon_com_lei,
       (v.rest_mon_com * coalesce(o_curs_la_data(v.moneda, current_date), doc.curs, 1))::numeric(18,2)
           as rest_mon_com_reev_lei,
       data_list.moneda_raportare, data_list.curs_raportare,
       (v.rest_mon_com * coalesce(o_curs_la_data(v.moneda, current_date), doc.curs, 1)
        / data_list.curs_raportare)::numeric(18,2) as rest_mon_com_mon_raportare,
       (extract(year from v.data_doc) || ' - ' || extract(month from v.data_doc))::varchar(10) as luna
  from view_doc_com_rest_curent_cu_previz v
  left join doc on doc.data_doc = v.data_doc and doc.tip_doc = v.tip_doc and doc.nr_doc = v.nr_doc
  left join tip_doc on tip_doc.tip_doc = v.tip_doc
  left join com_int on com_int.com_int = doc.com_int
  left join partener on partener.partener = v.partener
  join data_list on true
 where v.partener = :ppartener and (tip_doc.urm_incasare or tip_doc.urm_plata)
 order by v.data_doc, v.tip_doc, v.nr_doc
)";

// Takes no partner, unlike the other two queries: the rows wanted must already be in fisa_client
// when the list opens.
const char* const kSqlFisaClient = R"(select * from fisa_client)";

// The inner join leaves out sales whose article is missing from articol, and the flag test those
// where da_nu_stocabil is false or null. Sorting by article first keeps the documents of one
// article together, in date order.
const char* const kSqlProduseVandute = R"(
select view_uj_fisamag.*, articol.da_nu_stocabil
  from view_uj_fisamag
  join articol on articol.articol = view_uj_fisamag.articol
 where view_uj_fisamag.partener = :ppartener and articol.da_nu_stocabil
 order by view_uj_fisamag.articol, view_uj_fisamag.data_doc, view_uj_fisamag.tip_doc, view_uj_fisamag.nr_doc
)";

analysisframe::AnalysisSpec partnerFrame(const char* className, const char* caption)
{
    analysisframe::AnalysisSpec s;
    s.className = QString::fromLatin1(className);
    s.caption = QString::fromLatin1(caption);
    s.printButton = QStringLiteral("cxButton3");
    return s;
}

// Makes a sum for the grid's footer unless another position is given. The same two-decimal pattern
// serves amounts and quantities.
SummarySpec sumPartener(const char* field, SummarySpec::Position at = SummarySpec::Footer)
{
    return {QString::fromLatin1(field), SummaryKind::Sum, QStringLiteral(",0.00"), at};
}

} // namespace

// ================================================================ current rest

QueryAnalysisSpec TfrmRestIncPlCrt::description()
{
    QueryAnalysisSpec s;
    s.frame = partnerFrame("TfrmRestIncPlCrt", "Rest de incasat / plata curent");
    s.frame.gridStyleName.clear();
    s.frame.search = {QStringLiteral("cxButton4"), QStringLiteral("Cauta")};
    s.frame.grid.columns =
        fieldColumns({"partener", "conts_doc", "conta_doc", "data_doc", "data_emitere", "tip_doc", "nr_doc",
                      "urm_incasare", "urm_plata", "val_mon", "rest_mon_com", "da_nu_tva_la_incasare", "moneda", "curs",
                      "partener_punct_lucru", "data_scadenta", "val_creditare_client", "val_creditare_furnizor",
                      "gr_doc", "gr_partener", "emitent", "an_doc", "luna_doc", "val_mon_lei", "val_mon_inc_lei",
                      "val_mon_pl_lei", "rest_mon_com_lei", "curs_reevaluare", "rest_mon_com_reev_lei",
                      "moneda_raportare", "curs_raportare", "rest_mon_com_mon_raportare", "an_ins_partener", "obs_txt",
                      // present, hidden: the expected settlements, the place, the agent,
                      // the work point, the cost centre, the month and the base document
                      "val_mon_inc_previz", "val_mon_pl_previz", "loc", "agent", "eu_punct_lucru", "com_int",
                      "com_int_sup", "luna", "data_doc_baza", "tip_doc_baza", "nr_doc_baza"});
    // The flag turns true at val_mon_inc_previz and stays true, so that column and the ten after
    // it are hidden while obs_txt, just before it, is still visible. Position decides: a new
    // visible column has to go before val_mon_inc_previz, and renaming that field without changing
    // this test would show them all.
    bool hidden = false;
    for (auto& c : s.frame.grid.columns) {
        hidden = hidden || c.field == QLatin1String("val_mon_inc_previz");
        c.visible = !hidden;
    }
    // The list has to see the currency and rate that runSearch writes through connection(), so it
    // is kept off the grid connection.
    s.onGridConnection = false;
    s.dataset = QStringLiteral("dsView_doc_com_rest_curent");
    s.sql = QString::fromLatin1(kSqlRestCurent);
    return s;
}

TfrmRestIncPlCrt::TfrmRestIncPlCrt(QWidget* parent) : QueryAnalysis(description(), parent)
{
    // Declares the parameter as text with no value yet; a null partner matches no row, so the list
    // is empty until one is set.
    result->setParam(QStringLiteral("ppartener"), QVariant(), db::ParamType::Text);
    auto* g = new QGroupBox(this);
    auto* gl = new QGridLayout(g);
    Edit2 = new QLineEdit(g);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    btnMoneda = new QPushButton(QStringLiteral("..."), g);
    btnMoneda->setObjectName(QStringLiteral("Button1"));
    btnMoneda->setMaximumWidth(30);
    Edit3 = new QLineEdit(g);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    gl->addWidget(new QLabel(QStringLiteral("MonedaReferinta"), g), 0, 0);
    gl->addWidget(Edit2, 0, 1);
    gl->addWidget(btnMoneda, 0, 2);
    gl->addWidget(new QLabel(QStringLiteral("CursReferinta"), g), 1, 0);
    gl->addWidget(Edit3, 1, 1);
    gl->addWidget(new QLabel(QStringLiteral("Apasati butonul Cauta dupa ce setati moneda si cursul  de referinta "
                                            "dorite pentru reevaluare"),
                             g),
                  0, 3, 2, 1);
    topRow()->insertWidget(0, g);
    connect(btnMoneda, &QPushButton::clicked, this, [this] { core::runReported([this] { alegeMoneda(); }); });
}

// Each showing starts again from Lei at rate 1, whatever was chosen before. Dividing by 1 leaves
// the reporting amounts equal to the revalued amounts in lei.
void TfrmRestIncPlCrt::formShow()
{
    QueryAnalysis::formShow();
    Edit2->setText(QStringLiteral("Lei"));
    Edit3->setText(QStringLiteral("1"));
}

// A chooser closed without a row leaves the currency as it was. The rate in Edit3 is not touched,
// so it has to be typed to match the new currency before searching.
void TfrmRestIncPlCrt::alegeMoneda()
{
    if (const auto row = nomenclatures::choose(QStringLiteral("TfrmMoneda")))
        Edit2->setText(row->value(QStringLiteral("moneda")).toString());
}

// Checks both fields before changing anything, so refused input leaves the period row and the list
// on screen as they were. The row is then written before the query opens, because kSqlRestCurent
// reads the currency and rate from data_list.
void TfrmRestIncPlCrt::runSearch()
{
    const QString moneda = Edit2->text().trimmed();
    if (moneda.isEmpty())
        throw db::UserError(QStringLiteral("Completati moneda de referinta !"));
    // Text that is no finite number ("nan", "inf") is refused like a rate
    // that is not positive, and so is a rate below the smallest one the suite
    // keeps (four decimals): the list divides every amount by it, and a
    // 0,000000000000001 would give amounts no amount column holds.
    constexpr double kCelMaiMicCurs = 0.0001;
    // The comparison is negated on purpose: NaN fails every comparison, so !(NaN >= 0.0001)
    // refuses it, where NaN < 0.0001 would let it through. A rate of 0.0001 passes and 0.00005
    // does not. Infinity would pass, so its refusal rests on readNumber returning no value.
    const std::optional<double> curs = db::readNumber(Edit3->text());
    if (!curs || !(*curs >= kCelMaiMicCurs))
        throw db::UserError(QStringLiteral("Completati cursul de referinta pozitiv !"));
    // Kept before the close and set again after it, so the reopened list is for the same partner.
    const QVariant partener = result->param(QStringLiteral("ppartener"));
    db::writePeriodRow(*connection(), db::Params()
                                          .set(QStringLiteral("moneda_raportare"), moneda, db::ParamType::Text)
                                          .set(QStringLiteral("curs_raportare"), *curs, db::ParamType::Float8));
    result->close();
    result->setParam(QStringLiteral("ppartener"), partener, db::ParamType::Text);
    result->open();
}

// ================================================================ sheet and articles

QueryAnalysisSpec specFisaClientS()
{
    QueryAnalysisSpec s;
    s.frame = partnerFrame("TfrmFisaClientS", "Fisa client");
    s.frame.grid.columns = fieldColumns({"data_doc", "tip_doc", "nr_doc", "val_mon", "data_inc", "tip_doc_inc",
                                         "nr_doc_inc", "val_mon_inc", "data_sort", "sold", "sort_doc", "rand"});
    // Both amounts get two sums, one for the whole list and one for each group of rows.
    for (const char* f : {"val_mon", "val_mon_inc"}) {
        s.frame.grid.summaries.push_back(sumPartener(f));
        s.frame.grid.summaries.push_back(sumPartener(f, SummarySpec::GroupFooter));
    }
    s.onGridConnection = false;
    s.dataset = QStringLiteral("dsFisaClient");
    s.sql = QString::fromLatin1(kSqlFisaClient);
    return s;
}

QueryAnalysisSpec specProduseVandute()
{
    QueryAnalysisSpec s;
    s.frame = partnerFrame("TfrmProduseVandute", "Produse vandute");
    s.frame.grid.columns = columns({{"articol", "articol"},
                                    {"cod_art", "cod_art"},
                                    {"cant_livrat", "livrat"},
                                    {"cant_vandut", "vandut"},
                                    {"cant_e_retur", "retur_e"},
                                    {"cant_pe_traseu", "pe_traseu"},
                                    {"pret_vanz_lei", "pret"},
                                    {"proc_discont_emitent", "rabat"},
                                    {"data_doc", "data_doc"},
                                    {"tip_doc", "tip_doc"},
                                    {"nr_doc", "nr_doc"},
                                    {"producator", "producator"},
                                    {"an_aparitie_carte", "an_aparitie_carte"},
                                    {"isbn_carte", "isbn_carte"},
                                    {"proc_tva", "proc_tva"},
                                    {"partener_punct_lucru", "partener_punct_lucru"},
                                    {"tip", "tip"},
                                    {"tip_doc_fel", "tip_doc_fel"},
                                    {"gr_doc", "gr_doc"},
                                    {"magazie", "magazie"}});
    // Summaries go by field name, not by heading: cant_livrat is summed although its column reads
    // "livrat".
    for (const char* f : {"cant_livrat", "cant_vandut", "cant_e_retur", "cant_pe_traseu"})
        s.frame.grid.summaries.push_back(sumPartener(f));
    s.onGridConnection = false;
    s.dataset = QStringLiteral("dsview_uj_fisamag");
    s.sql = QString::fromLatin1(kSqlProduseVandute);
    return s;
}

// TfrmRestIncPlCrt is registered as a class because its own constructor and runSearch must be
// used; the other two need only their specs.
void registerPartnerAnalyses()
{
    ui::registerFormClass<TfrmRestIncPlCrt>(QStringLiteral("TfrmRestIncPlCrt"));
    registerQueryAnalysis(specFisaClientS());
    registerQueryAnalysis(specProduseVandute());
}

} // namespace yrk::analyses
