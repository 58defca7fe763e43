/*
 * Shows a list read over dblink from a second database beside the matching local partners, and can
 * mark those partners in one statement. formShow builds the connection text with
 * conexiuneGenerala, binds it and opens the dataset, then uses the first row to decide between
 * showing the list and showing a notice in the title. actualizareBugetar fetches the list again on
 * the server with the same connection text, so neither the grid's filter nor its current row
 * affects which partners are marked.
 */
#include "nomenclatures/partener/frmentitatipublice.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "nomenclatures/partener/frmpartenerforma.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/navigator.h"
#include "platform/ui/services.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace yrk::nomenclatures::partener {

namespace {

// The outer join keeps entities that are not among the partners; their partener and da_nu_bugetar
// come back null. The column list after "as t" is required, since dblink returns untyped records.
const QString kSqlEntitati = QStringLiteral(R"(
with ep as (select * from dblink(:pconexiune, 'select cif, data_publicare from anaf_entitati_publice') as t(cif text, data_publicare date))
select ep.*, partener.partener, partener.da_nu_bugetar from ep left outer join partener on ep.cif = partener.cod_cci order by ep.cif)");

// Sets the flag and does not clear it: a partner absent from the list keeps the value it had. The
// codes are compared as they stand, so "RO123" does not match "123".
const QString kSqlActualizare = QStringLiteral(R"(
update partener set da_nu_bugetar = true
from (select cif from dblink(:pconexiune, 'select cif from anaf_entitati_publice') as t(cif text)) as a
where partener.cod_cci = a.cif)");

// A value of a libpq connection string, quoted.
QString valoareConexiune(const QString& v)
{
    QString q = v;
    // Backslashes must be doubled first; done second, the step would also double the ones put
    // before quotes. For example, a'b becomes 'a\'b' and a\b becomes 'a\\b'.
    q.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + q + u'\'';
}

} // namespace

QString TfrmEntitatiPublice::conexiuneGenerala()
{
    const db::ConnectionParams& p = core::dmYRK->pgConYrkGen->params();
    // An empty database name falls back to yrk_gen. Host, user and password are filled in by a
    // single arg call, so a "%5" inside one of them is not taken for a place marker.
    return QStringLiteral("dbname=%1 port=%2 host=%3 user=%4 password=%5")
        .arg(valoareConexiune(p.database.isEmpty() ? QStringLiteral("yrk_gen") : p.database))
        .arg(p.port)
        .arg(valoareConexiune(p.host), valoareConexiune(QString::fromLatin1(core::kDbUser)),
             valoareConexiune(QString::fromLatin1(core::kDbPassword)));
}

TfrmEntitatiPublice::TfrmEntitatiPublice(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmEntitatiPublice"));
    setWindowTitle(QStringLiteral("Entitati Publice"));
    resize(700, 560);
    dsAnafEntitatiPublice = new db::Dataset(core::dmYRK->pgConn, this);
    dsAnafEntitatiPublice->setObjectName(QStringLiteral("dsAnafEntitatiPublice"));
    // The query needs pconexiune, which is not bound yet; opening waits for formShow.
    dsAnafEntitatiPublice->setSql(kSqlEntitati);
    dsAnafEntitatiPublice->setReadOnly(true);

    auto* layout = new QVBoxLayout(this);
    m_titlu = new QLabel(this);
    m_titlu->setObjectName(QStringLiteral("lblTitlu"));
    layout->addWidget(m_titlu);
    auto* lista = new QPushButton(QStringLiteral("Lista entitatilor publice (ANAF)"), this);
    lista->setFlat(true);
    connect(lista, &QPushButton::clicked, this, [this] { deschideLista(); });
    layout->addWidget(lista);

    m_grid = new grid::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("cxGrid1"));
    grid::GridDescription d;
    for (const char* f : {"cif", "partener", "da_nu_bugetar"}) {
        grid::ColumnSpec c;
        c.field = QString::fromLatin1(f);
        d.columns.push_back(c);
    }
    d.options.editable = false;
    d.options.appendAllowed = false;
    d.options.deleteAllowed = false;
    d.options.filterRow = true;
    d.options.navigator = true;
    m_grid->setDataset(dsAnafEntitatiPublice);
    m_grid->setup(d);
    if (grid::Navigator* nav = m_grid->navigator()) {
        using B = grid::Navigator::Button;
        // Leaves out the editing buttons, in line with the read-only dataset.
        nav->setButtons({B::First, B::Prior, B::Next, B::Last, B::Refresh});
    }
    layout->addWidget(m_grid, 1);

    auto* actualizare = new QPushButton(QStringLiteral("Actualizare da_nu_bugetar in tabela partener"), this);
    connect(actualizare, &QPushButton::clicked, this, [this] { core::runReported([this] { actualizareBugetar(); }); });
    layout->addWidget(actualizare);
}

void TfrmEntitatiPublice::formShow()
{
    core::runReported([this] {
        // Closed first so that a repeated show runs the query again with a freshly built
        // connection text.
        dsAnafEntitatiPublice->close();
        dsAnafEntitatiPublice->setParam(QStringLiteral("pconexiune"), conexiuneGenerala(), db::ParamType::Text);
        dsAnafEntitatiPublice->open();
        dsAnafEntitatiPublice->first();
        const db::Field& data = dsAnafEntitatiPublice->field(QStringLiteral("data_publicare"));
        // The date of the first row, the lowest cif, stands for the whole list. With no rows or no
        // date there, the dataset is closed and the title carries the notice instead.
        if (dsAnafEntitatiPublice->isEmpty() || data.isNull()) {
            dsAnafEntitatiPublice->close();
            m_titlu->setText(QStringLiteral("Data publicare necompletata, contactati YRK."));
        } else {
            m_titlu->setText(QStringLiteral("Entitati publice la data ")
                             + QLocale().toString(data.asDate(), QLocale::ShortFormat));
        }
    });
}

void TfrmEntitatiPublice::actualizareBugetar()
{
    core::dmYRK->pgConn->exec(kSqlActualizare,
                              db::Params().set(QStringLiteral("pconexiune"), conexiuneGenerala(), db::ParamType::Text));
    // The dataset is closed when formShow found no publication date, and then there is nothing to
    // refresh.
    if (dsAnafEntitatiPublice->isOpen())
        dsAnafEntitatiPublice->refresh();
    ui::dialogs().information(QStringLiteral("Partenerii au fost actualizati."));
}

void TfrmEntitatiPublice::deschideLista()
{
    // The page is asked for by the same text as the button's caption.
    ui::shell().execute(QStringLiteral("open"), adresaPagina(QStringLiteral("Lista entitatilor publice (ANAF)")));
}

} // namespace yrk::nomenclatures::partener
