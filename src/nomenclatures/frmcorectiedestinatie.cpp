/*
 * Lists the distinct destination triples found in com_int, each with empty fields for its
 * corrected values, and writes the corrections back into the orders in bulk. pregateste fills
 * temp_cordest and opens the dataset on it, the user edits the rows, and corecteaza joins the
 * table to com_int by the old values. Everything runs on the dataset's own connection, because a
 * temporary table exists only in its session. pregateste has to come first, since it creates the
 * table that the dataset reads.
 */
#include "nomenclatures/frmcorectiedestinatie.h"

#include "core/errorreport.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace yrk::nomenclatures {

namespace {

NomenclatureSpec specTfrmCorectieDestinatie()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmCorectieDestinatie");
    s.caption = QStringLiteral("frmCorectieDestinatie");
    s.datasetName = QStringLiteral("dsTempCordest");
    s.sql = QStringLiteral(R"(select * from temp_cordest order by scv)");
    s.updateTable = QStringLiteral("temp_cordest");
    // scv is the row number given when the list is built, counted from 1. The triple itself may
    // hold nulls, so plain equality on it could not find a row again.
    s.keyFields = {QStringLiteral("scv")};
    s.columns = {colReadOnly("scv"),
                 colReadOnly("gr_com_int", "Destinatie"),
                 colReadOnly("tara_destinatie", "Tara"),
                 colReadOnly("oras_destinatie", "Oras"),
                 col("gr_com_int_corectat", "DestinatieCorectata"),
                 col("tara_destinatie_corectat", "TaraCorectata"),
                 col("oras_destinatie_corectat", "OrasCorectat")};
    s.navigatorButtons = NavMoves | NavEdit | NavPost | NavCancel | NavRefresh;
    s.appendBelowLast = false;
    s.inactiveFilter = InactiveFilter::None;
    s.showRefresh = ShowRefresh::Nothing;
    s.okButton = false;
    // Rows the user never touches are not posted; their corrected fields stay null and
    // kSqlCorectie passes over them.
    s.beforePost = [](db::Dataset& ds) {
        for (const char* f : {"gr_com_int_corectat", "tara_destinatie_corectat", "oras_destinatie_corectat"})
            if (ds.field(QString::fromLatin1(f)).isNull())
                throw db::UserError(QStringLiteral(
                    "Trebuie sa corectati toate informatiile (DestinatieCorectata,TaraCorectata,OrasCorectat) !"));
    };
    return s;
}

// The list lives in the session: a temporary table, made on first use and
// emptied each time (the same table, so the session keeps knowing it), then
// numbered in the order of country and city.
const QString kSqlPregatire = QStringLiteral(R"(
create temporary table if not exists temp_cordest (
    scv                       integer not null,
    gr_com_int                varchar(20),
    tara_destinatie           text,
    oras_destinatie           text,
    gr_com_int_corectat       varchar(20),
    tara_destinatie_corectat  text,
    oras_destinatie_corectat  text,
    constraint temp_cordest_pkey primary key (scv)
);
delete from pg_temp.temp_cordest;
insert into pg_temp.temp_cordest (scv, gr_com_int, tara_destinatie, oras_destinatie)
select row_number() over (order by d.tara_destinatie, d.oras_destinatie, d.gr_com_int), d.*
  from (select distinct gr_com_int, tara_destinatie, oras_destinatie
          from com_int
         where (not (tara_destinatie is null and oras_destinatie is null))
           and (not (tara_destinatie = '' and oras_destinatie = ''))) d;
)");

// The old triple is compared with "is not distinct from" because "=" gives null when a column is
// null: an order with a city but a null country would not match its own row. The list is distinct,
// so an order matches at most one row, and a single statement does all the changes: with A
// corrected to B and B to C, the orders that had A end as B, not C.
const QString kSqlCorectie = QStringLiteral(R"(
update com_int c
   set gr_com_int = t.gr_com_int_corectat,
       tara_destinatie = t.tara_destinatie_corectat,
       oras_destinatie = t.oras_destinatie_corectat
  from pg_temp.temp_cordest t
 where t.gr_com_int_corectat is not null
   and t.tara_destinatie_corectat is not null
   and t.oras_destinatie_corectat is not null
   and c.gr_com_int is not distinct from t.gr_com_int
   and c.tara_destinatie is not distinct from t.tara_destinatie
   and c.oras_destinatie is not distinct from t.oras_destinatie
)");

} // namespace

TfrmCorectieDestinatie::TfrmCorectieDestinatie(QWidget* parent) : NomenclatureForm(specTfrmCorectieDestinatie(), parent)
{
    auto* corecteaza = new QPushButton(QStringLiteral("Corecteaza"), this);
    corecteaza->setObjectName(QStringLiteral("btnCorecteaza"));
    connect(corecteaza, &QPushButton::clicked, this, [this] { core::runReported([this] { this->corecteaza(); }); });
    buttonRow()->addWidget(corecteaza);
}

void TfrmCorectieDestinatie::pregateste()
{
    db::Dataset* ds = dataset();
    ds->close();
    {
        // Creating, emptying and refilling share one transaction, so a failing statement does not
        // leave the list emptied but unfilled. The open below is then not reached and the dataset
        // stays closed.
        db::Transaction t(*ds->connection());
        ds->connection()->execRaw(kSqlPregatire);
        t.commit();
    }
    ds->open();
}

void TfrmCorectieDestinatie::corecteaza()
{
    db::Dataset* ds = dataset();
    // A row still being typed has to reach the table first, or the update would not see its
    // correction. If the post is refused, the exception leaves here: no order is changed and the
    // window stays open.
    if (ds->isEditing())
        ds->post();
    ds->connection()->exec(kSqlCorectie);
    close();
}

} // namespace yrk::nomenclatures
