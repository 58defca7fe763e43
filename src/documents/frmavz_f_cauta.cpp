/*
 * Lists the supplier delivery notes from a start date on and narrows them as the user types.
 * description() hands the base form two queries, the columns and the editor's class name; the
 * constructor passes it on, hides the end date and puts a filter box into the base's layout. From
 * then on data takes two paths: the queries choose the rows, while aplicaFiltru() sets a filter on
 * the grid after each change of the text and leaves the query alone.
 */
#include "frmavz_f_cauta.h"

#include "core/errorreport.h"
#include "platform/grid/datagrid.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>

namespace yrk::documents {

namespace {

// Field and caption are read as Latin-1, so a caption with characters outside it needs another way
// in.
grid::ColumnSpec column(const char* field, const char* caption, const QString& format = {}, bool visible = true)
{
    grid::ColumnSpec c;
    c.field = QString::fromLatin1(field);
    c.caption = QString::fromLatin1(caption);
    c.displayFormat = format;
    c.visible = visible;
    return c;
}

// The notes from :pDataInceput on; the end of the period does not bound
// them. The work point is compared without regard to case.
const char* const kSql = R"(
select * from doc
 where tip_doc = 'AVZ_F' and data_doc >= :pDataInceput
 order by data_doc, tip_doc, nr_doc
)";
// ilike compares the whole value, case ignored, but % and _ inside the parameter still act as
// wildcards. A note whose eu_punct_lucru is null does not match.
const char* const kSqlWorkPoint = R"(
select * from doc
 where tip_doc = 'AVZ_F' and data_doc >= :pDataInceput
   and eu_punct_lucru ilike :pEuPunctLucru
 order by data_doc, tip_doc, nr_doc
)";

} // namespace

// Static, because the constructor calls it to build the argument of the base class, before this
// object's own members exist.
docbase::SearchListSpec TfrmAVZ_F_Cauta::description()
{
    docbase::SearchListSpec s;
    s.className = QStringLiteral("TfrmAVZ_F_Cauta");
    s.caption = QStringLiteral("Avize Furnizori");
    s.datasetName = QStringLiteral("dsAVZ_F");
    s.sql = QString::fromUtf8(kSql);
    s.sqlWorkPoint = QString::fromUtf8(kSqlWorkPoint);
    const QString valoare = QStringLiteral("#,##0.00");
    // tip_doc is hidden: both queries admit just 'AVZ_F', so it would show the same text in each
    // row.
    s.columns = {column("data_doc", "DataDoc"),
                 column("tip_doc", "TipDoc", {}, false),
                 column("nr_doc", "NrDoc"),
                 column("partener", "Partener"),
                 column("eu_punct_lucru", "EuPunctLucru"),
                 column("val_mon", "ValMon", valoare),
                 column("moneda", "Moneda"),
                 column("conts_doc", "ContsDoc"),
                 column("conta_doc", "ContaDoc"),
                 column("emitent", "Emitent"),
                 column("da_nu_validat_contabil", "ValidatContabil")};
    s.editorClass = QStringLiteral("TfrmAVZ_F");
    s.gridLayoutName = QStringLiteral("AVZ_FCauta");
    s.eTransportButton = true;
    return s;
}

TfrmAVZ_F_Cauta::TfrmAVZ_F_Cauta(QWidget* parent) : SearchListForm(description(), parent)
{
    // The latest list created takes the global pointer, even while an earlier one is alive; the
    // destructor allows for that.
    frmAVZ_F_Cauta = this;
    // Only the start of the period is asked.
    if (DataSfarsit)
        DataSfarsit->setVisible(false);
    auto* filtru = new QGroupBox(QStringLiteral(" Filtru "), this);
    auto* fl = new QHBoxLayout(filtru);
    cmbColoana = new QComboBox(filtru);
    cmbColoana->setObjectName(QStringLiteral("cmbColoana"));
    // These texts are field names, not captions: aplicaFiltru() passes the chosen one to the grid
    // as it stands, so translating them would break the filter.
    cmbColoana->addItems(
        {QStringLiteral("nr_doc"), QStringLiteral("data_doc"), QStringLiteral("partener"), QStringLiteral("moneda")});
    edtFiltru = new QLineEdit(filtru);
    edtFiltru->setObjectName(QStringLiteral("edtFiltru"));
    fl->addWidget(cmbColoana);
    fl->addWidget(edtFiltru, 1);
    connect(edtFiltru, &QLineEdit::textChanged, this, [this] { core::runReported([this] { aplicaFiltru(); }); });
    // Index 1 puts the box right after the first item of the base's layout.
    if (auto* l = qobject_cast<QBoxLayout*>(layout()))
        l->insertWidget(1, filtru);
}

// The old condition is cleared first, so that conditions do not pile up from one keystroke to the
// next. Typing " 12 " gives the pattern "12%", values that begin with 12; an empty box gives "%".
void TfrmAVZ_F_Cauta::aplicaFiltru()
{
    grid::DataGrid* g = grid();
    g->beginFilterUpdate();
    g->clearFilter();
    g->addFilterCondition(cmbColoana->currentText(), grid::FilterOperator::Like, edtFiltru->text().trimmed() + u'%');
    g->setFilterCaseInsensitive(true);
    g->setFilterActive(true);
    g->endFilterUpdate();
}

TfrmAVZ_F_Cauta::~TfrmAVZ_F_Cauta()
{
    // With two lists open, closing the older one must not clear the pointer that the newer one has
    // taken.
    if (frmAVZ_F_Cauta == this)
        frmAVZ_F_Cauta = nullptr;
}

} // namespace yrk::documents
