#include "frmselectfurnizor.h"

#include "core/errorreport.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace yrk::documents {

namespace {

const QString kToti = QStringLiteral("select * from temp_furnizor order by furnizor");
const QString kBifati = QStringLiteral("select * from temp_furnizor where da_nu order by furnizor");

} // namespace

nomenclatures::NomenclatureSpec TfrmSelectFurnizor::description()
{
    nomenclatures::NomenclatureSpec s;
    s.className = QStringLiteral("TfrmSelectFurnizor");
    s.caption = QStringLiteral("Selectie furnizori");
    s.datasetName = QStringLiteral("dsFurnizor");
    s.sql = kToti;
    s.updateTable = QStringLiteral("temp_furnizor");
    s.keyFields = {QStringLiteral("furnizor")};
    s.readBackAfterPost = false;
    s.showRefresh = nomenclatures::ShowRefresh::Nothing;
    s.guard = nomenclatures::CloseGuard::CloseDataset;
    s.inactiveFilter = nomenclatures::InactiveFilter::None;
    s.navigatorButtons = nomenclatures::NavMoves | nomenclatures::NavPost | nomenclatures::NavCancel;
    s.appendBelowLast = false;
    s.columns = {nomenclatures::col(QStringLiteral("da_nu"), QStringLiteral("Da / Nu")),
                 nomenclatures::colReadOnly(QStringLiteral("furnizor"), QStringLiteral("Furnizor"))};
    s.search.fields = {QStringLiteral("furnizor")};
    s.search.fixedColumn = true;
    s.search.trimmed = true;
    s.search.focusOnShow = true;
    s.okObjectName = QStringLiteral("btnAccepta");
    return s;
}

TfrmSelectFurnizor::TfrmSelectFurnizor(QWidget* parent) : TfrmSelectFurnizor(description(), parent) {}

TfrmSelectFurnizor::TfrmSelectFurnizor(nomenclatures::NomenclatureSpec spec, QWidget* parent)
    : NomenclatureForm(std::move(spec), parent)
{
    setObjectName(this->spec().className.mid(1));
    okButton()->setText(QStringLiteral("Accepta"));
    btnSelectieMultipla = new QPushButton(QStringLiteral("Selectie Multipla"), this);
    btnSelectieMultipla->setObjectName(QStringLiteral("btnSelectieMultipla"));
    buttonRow()->insertWidget(0, btnSelectieMultipla);
    connect(btnSelectieMultipla, &QPushButton::clicked, this,
            [this] { core::runReported([this] { selectieMultipla(); }); });
}

void TfrmSelectFurnizor::formShow()
{
    core::runReported([this] {
        db::Dataset* ds = dataset();
        ds->close();
        db::Connection& conn = *ds->connection();
        db::Transaction tx(conn);
        // Kept for the connection's life so that the ticks written from the
        // list land in the table the list reads.
        conn.exec(QStringLiteral("create temp table if not exists temp_furnizor (furnizor varchar(100) primary key, "
                                 "da_nu boolean)"));
        conn.exec(QStringLiteral("delete from temp_furnizor"));
        conn.exec(QStringLiteral("insert into temp_furnizor (furnizor, da_nu) select distinct furnizor, false "
                                 "from doc_poz where furnizor is not null order by furnizor"));
        tx.commit();
        ds->setSql(kToti);
        ds->open();
    });
    setSearchText(QString());
    NomenclatureForm::formShow();
}

void TfrmSelectFurnizor::selectieMultipla()
{
    db::Dataset* ds = dataset();
    if (ds->isOpen() && ds->isEditing())
        ds->post();
    ds->connection()->exec(
        QStringLiteral("update temp_furnizor set da_nu = true where furnizor ilike :partener_select"),
        db::Params().set(QStringLiteral("partener_select"), searchText() + u'%', db::ParamType::Text));
    ds->close();
    ds->setSql(kBifati);
    ds->open();
}

void TfrmSelectFurnizor::pressOk()
{
    db::Dataset* ds = dataset();
    if (ds->isOpen() && ds->isEditing())
        ds->post();
    NomenclatureForm::pressOk();
}

} // namespace yrk::documents
