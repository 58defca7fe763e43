/*
 * Shows and edits one partner's turnover and VAT-on-collection history, built on NomenclatureForm
 * from a spec. formShow takes the partner from the detail form and hands it to the query before
 * the base class does its part. Posts and deletes first go through anunta, which leaves a JSON
 * description of the change in a setting of the database session for the audit trigger. The
 * announcement has to precede the write it describes.
 */
#include "nomenclatures/partener/frmpartenercifraafaceri.h"

#include "core/globals.h"
#include "nomenclatures/partener/frmpartenerforma.h"
#include "platform/db/dataset.h"
#include "platform/ui/services.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

namespace yrk::nomenclatures::partener {

namespace {

NomenclatureSpec specTfrmPartenerCifraAfaceri()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmPartenerCifraAfaceri");
    s.caption = QStringLiteral("frmPartenerCifraAfaceri");
    s.datasetName = QStringLiteral("dsPartenerCifraAfaceri");
    s.sql = QStringLiteral(
        R"(select * from partener_cifra_afaceri where partener = :partener order by data_schimbare_plafon)");
    s.updateTable = QStringLiteral("partener_cifra_afaceri");
    // The update key pairs the partner with the date, so the rows of one partner are told apart by
    // data_schimbare_plafon alone.
    s.keyFields = {QStringLiteral("partener"), QStringLiteral("data_schimbare_plafon")};
    s.columns = {col("data_schimbare_plafon", "DataSchimbarePlafon"), col("da_nu_tva_la_incasare", "TvaLaIncasare"),
                 col("cifra_afaceri", "CifraAfaceri")};
    s.inactiveFilter = InactiveFilter::None;
    s.showRefresh = ShowRefresh::Requery;
    s.translate = false;
    return s;
}

// Announces the change about to be written, for the trigger that writes its
// audit row (see o_trg_partener_cifra_afaceri_actiune).
const QString kSqlAnunt = QStringLiteral(R"(select set_config('yrk.actiune_partener_cifra_afaceri', :panunt, false))");

} // namespace

TfrmPartenerCifraAfaceri::TfrmPartenerCifraAfaceri(QWidget* parent)
    : NomenclatureForm(specTfrmPartenerCifraAfaceri(), parent)
{
    m_partener = new QLineEdit(this);
    m_partener->setObjectName(QStringLiteral("cxTextEditPartener"));
    m_partener->setReadOnly(true);
    body()->insertWidget(0, m_partener);

    // partener is not among the listed columns, so a new row takes it from the current partner of
    // the detail form.
    dataset()->onNewRecord = [](db::Dataset& ds) {
        ds.setValue(QStringLiteral("partener"), frmPartenerForma()->partenerCurent());
    };
    // Both hooks run before the write, while the fields still belong to the record concerned;
    // after a delete, observatie could no longer describe it.
    dataset()->beforePost = [this](db::Dataset&) { anunta(false); };
    dataset()->beforeDelete = [this](db::Dataset&) { anunta(true); };
}

bool TfrmPartenerCifraAfaceri::setPublicField(const QString& name, const QVariant& value)
{
    // The name matches in any letter case; other names go to the base class.
    if (name.compare(QLatin1String("frm"), Qt::CaseInsensitive) == 0) {
        frm = value.toString();
        return true;
    }
    return NomenclatureForm::setPublicField(name, value);
}

void TfrmPartenerCifraAfaceri::formShow()
{
    // Closed first so that the new partner takes effect at the next open. With any other value in
    // frm, the box and the parameter keep what they had.
    dataset()->close();
    if (frm == QLatin1String("frmPartenerForma")) {
        const QString partener = frmPartenerForma()->partenerCurent();
        m_partener->setText(partener);
        dataset()->setParam(QStringLiteral("partener"), partener, db::ParamType::Text);
    }
    NomenclatureForm::formShow();
}

QString TfrmPartenerCifraAfaceri::observatie() const
{
    const db::Dataset& ds = *dataset();
    const QDate data = ds.field(QStringLiteral("data_schimbare_plafon")).asDate();
    // For partner ALFA with the flag set and a turnover of 300000, the text is ALFA, the date in
    // the locale's short form, True and 300000, parted by single spaces.
    return ds.field(QStringLiteral("partener")).asString() + u' ' + QLocale().toString(data, QLocale::ShortFormat)
           + u' '
           + (ds.field(QStringLiteral("da_nu_tva_la_incasare")).asBool() ? QStringLiteral("True")
                                                                         : QStringLiteral("False"))
           + u' ' + QString::number(ds.field(QStringLiteral("cifra_afaceri")).asLargeInt());
}

void TfrmPartenerCifraAfaceri::anunta(bool stergere)
{
    const db::Dataset& ds = *dataset();
    QJsonObject a;
    a.insert(QStringLiteral("partener"), ds.field(QStringLiteral("partener")).asString());
    a.insert(QStringLiteral("data_schimbare_plafon"),
             ds.field(QStringLiteral("data_schimbare_plafon")).asDate().toString(Qt::ISODate));
    a.insert(QStringLiteral("stergere"), stergere);
    a.insert(QStringLiteral("data_actiune"), ui::clock().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
    a.insert(QStringLiteral("actiune"), stergere ? QStringLiteral("stergere in partener_cifra_afaceri")
                                                 : QStringLiteral("adaugare/modificare in partener_cifra_afaceri"));
    a.insert(QStringLiteral("emitent"), core::gEmitent);
    a.insert(QStringLiteral("eu_punct_lucru"), core::gPunctLucru);
    a.insert(QStringLiteral("obs"), observatie());
    // The last argument of set_config is false, so the value lasts for the session and not just
    // the transaction, and each announcement replaces the one before. It goes through the
    // dataset's own connection because another session would not see it.
    ds.connection()->exec(kSqlAnunt,
                          db::Params().set(QStringLiteral("panunt"),
                                           QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact)),
                                           db::ParamType::Text));
}

} // namespace yrk::nomenclatures::partener
