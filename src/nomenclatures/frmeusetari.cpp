/*
 * Builds the screens for the own company's dated settings, its activity codes and its e-mail
 * texts. The two dated lists share one form class: before a post or a delete it hands the database
 * a JSON note about the change, on the dataset's own connection, so the write that follows finds
 * it in the same session. The activity code list instead fills in and checks the fiscal code held
 * by the data module. The e-mail window does without the list form: it copies one configuration
 * row into memos, and an edit flag decides whether their text may be written back.
 */
#include "nomenclatures/frmeusetari.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/globals.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/ui/services.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace yrk::nomenclatures {

namespace {

// Announces the change about to be written, for the trigger that writes its
// audit row (see o_trg_eu_setari_actiune).
const QString kSqlAnunt = QStringLiteral(R"(select set_config('yrk.actiune_eu_setari', :panunt, false))");

// Follows the program's default locale, so the same day can read differently on two machines; an
// invalid date gives an empty text. It serves the readable observation only, while anunta sends
// the key itself in ISO form.
QString dataScurta(const db::Dataset& ds, const QString& field)
{
    return QLocale().toString(ds.field(field).asDate(), QLocale::ShortFormat);
}

NomenclatureSpec specTfrmEuCifraAfaceri()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmEuCifraAfaceri");
    s.caption = QStringLiteral("frmEuCifraAfaceri");
    s.datasetName = QStringLiteral("dsEuCifraAfaceri");
    s.sql = QStringLiteral(R"(select * from eu_cifra_afaceri order by data_schimbare_plafon)");
    s.updateTable = QStringLiteral("eu_cifra_afaceri");
    // The date alone identifies a row for updates and deletes, so two thresholds must not share
    // one day.
    s.keyFields = {QStringLiteral("data_schimbare_plafon")};
    s.columns = {col("data_schimbare_plafon", "DataSchimbarePlafon"), col("da_nu_tva_la_incasare", "TvaLaIncasare"),
                 col("cifra_afaceri", "CifraAfaceri")};
    s.inactiveFilter = InactiveFilter::None;
    s.translate = false;
    return s;
}

NomenclatureSpec specTfrmEuPRORATA()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmEuPRORATA");
    s.caption = QStringLiteral("frmEuPRORATA");
    s.datasetName = QStringLiteral("dsEuPRORATA");
    // The latest date comes first here, the reverse of the turnover list.
    s.sql = QStringLiteral(R"(select * from eu_prorata order by data_prorata desc)");
    s.updateTable = QStringLiteral("eu_prorata");
    s.keyFields = {QStringLiteral("data_prorata")};
    s.columns = {col("data_prorata", "DataProrata"), col("prorata", "Prorata")};
    s.inactiveFilter = InactiveFilter::None;
    s.translate = false;
    return s;
}

NomenclatureSpec specTfrmEu_caen()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmEu_caen");
    s.caption = QStringLiteral("frmEu_caen");
    s.datasetName = QStringLiteral("dsEu_caen");
    // The left join keeps a company code that is missing from caen; such a row simply has a null
    // descriere.
    s.sql = QStringLiteral(
        R"(select eu_caen.*, caen.descriere from eu_caen left join caen on eu_caen.cod_caen = caen.cod_caen order by eu_caen.cod_caen)");
    // Writes go to eu_caen alone, although the select reads two tables, which is why descriere is
    // a read-only column below.
    s.updateTable = QStringLiteral("eu_caen");
    s.keyFields = {QStringLiteral("cod_cci"), QStringLiteral("cod_caen")};
    s.requeryAfterPost = true; // the description comes from the joined list
    s.columns = {col("cod_cci", "cod_cci"), col("cod_caen", "cod_caen"), colReadOnly("descriere", "descriere")};
    s.inactiveFilter = InactiveFilter::None;
    s.translate = false;
    s.lookups = {lookup("cod_caen", "Tfrmcaen")};
    return s;
}

// The own company's fiscal code, as the data module holds it.
QVariant codFiscalPropriu()
{
    db::Dataset* eu = core::dmYRK ? core::dmYRK->dsEuPg : nullptr;
    if (!eu)
        return {};
    // Opened on first use and left open, so later calls find the row already loaded.
    if (!eu->isOpen())
        eu->open();
    // Without a company row the result is a null value, the same as without a data module, and the
    // callers need no separate case.
    return eu->isEmpty() ? QVariant() : eu->value(QStringLiteral("cod_cci"));
}

} // namespace

// ---------------------------------------------------------------- audited settings

TfrmEuSetareAuditata::TfrmEuSetareAuditata(NomenclatureSpec spec, QString cheie,
                                           std::function<QString(const db::Dataset&)> observatie, QWidget* parent)
    : NomenclatureForm(std::move(spec), parent), m_cheie(std::move(cheie)), m_observatie(std::move(observatie))
{
    // Both hooks run ahead of the write, because the trigger needs the note when the write reaches
    // it. On a delete the row is still the current one here, so its date and observation can still
    // be read.
    dataset()->beforePost = [this](db::Dataset&) { anunta(false); };
    dataset()->beforeDelete = [this](db::Dataset&) { anunta(true); };
}

// Packs the current row's key, the kind of change, the time, the issuer and the work point into
// one compact JSON object and stores it in a session setting. Nothing is written to a table here;
// the audit row is left to the trigger.
void TfrmEuSetareAuditata::anunta(bool stergere)
{
    const db::Dataset& ds = *dataset();
    const QString tabela = ds.updateTable();
    QJsonObject a;
    a.insert(QStringLiteral("tabela"), tabela);
    // ISO text does not depend on the locale: 5 March 2024 is sent as 2024-03-05 on any machine.
    // The column named by m_cheie must therefore hold a date.
    a.insert(QStringLiteral("cheie"), ds.field(m_cheie).asDate().toString(Qt::ISODate));
    a.insert(QStringLiteral("stergere"), stergere);
    a.insert(QStringLiteral("data_actiune"), ui::clock().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
    // For eu_prorata this gives "stergere in eu_prorata" on a delete and "adaugare/modificare in
    // eu_prorata" on a post; an insert and an edit are not told apart.
    a.insert(QStringLiteral("actiune"),
             (stergere ? QStringLiteral("stergere in ") : QStringLiteral("adaugare/modificare in ")) + tabela);
    a.insert(QStringLiteral("emitent"), core::gEmitent);
    a.insert(QStringLiteral("eu_punct_lucru"), core::gPunctLucru);
    a.insert(QStringLiteral("obs"), observatie());
    // The false in set_config keeps the value for the whole session, not just the current
    // transaction, and another session cannot see it. The call must therefore use the connection
    // that will carry the write. The JSON is bound as a parameter, so quotes in the observation
    // need no escaping.
    ds.connection()->exec(kSqlAnunt,
                          db::Params().set(QStringLiteral("panunt"),
                                           QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact)),
                                           db::ParamType::Text));
}

TfrmEuSetareAuditata* creeazaEuCifraAfaceri()
{
    // The observation is the date, True or False, and the turnover as a whole number without group
    // separators, for instance the short date followed by "True 300000". The form is made without
    // a parent widget, so no parent deletes it.
    return new TfrmEuSetareAuditata(
        specTfrmEuCifraAfaceri(), QStringLiteral("data_schimbare_plafon"), [](const db::Dataset& ds) {
            return dataScurta(ds, QStringLiteral("data_schimbare_plafon")) + u' '
                   + (ds.field(QStringLiteral("da_nu_tva_la_incasare")).asBool() ? QStringLiteral("True")
                                                                                 : QStringLiteral("False"))
                   + u' ' + QString::number(ds.field(QStringLiteral("cifra_afaceri")).asLargeInt());
        });
}

TfrmEuSetareAuditata* creeazaEuPRORATA()
{
    return new TfrmEuSetareAuditata(specTfrmEuPRORATA(), QStringLiteral("data_prorata"), [](const db::Dataset& ds) {
        QLocale numere;
        // Without this option a locale may group the digits, and 1234.5 could come out as
        // "1,234.5".
        numere.setNumberOptions(QLocale::OmitGroupSeparator);
        // With 'g' and 15 significant digits a stored 87.5 reads as 87.5, with the locale's
        // decimal sign, without trailing zeros or binary rounding noise.
        return dataScurta(ds, QStringLiteral("data_prorata")) + u' '
               + numere.toString(ds.field(QStringLiteral("prorata")).asDouble(), 'g', 15);
    });
}

// ---------------------------------------------------------------- activity codes

TfrmEu_caen::TfrmEu_caen(QWidget* parent) : NomenclatureForm(specTfrmEu_caen(), parent)
{
    // The code is read again for each new record rather than captured once, so a company row
    // filled in meanwhile is picked up if the data module has it loaded.
    dataset()->onNewRecord = [](db::Dataset& ds) { ds.setValue(QStringLiteral("cod_cci"), codFiscalPropriu()); };
    // The validator is attached after each open, when the result's fields can be looked up; a
    // result without cod_cci is left without the check.
    dataset()->afterOpen = [](db::Dataset& ds) {
        if (db::Field* cod = ds.findField(QStringLiteral("cod_cci"))) {
            cod->onValidate = [](db::Field& f) {
                // Compared as text, so the two columns need not have the same type. With no
                // company row the own code is an empty text, and any code typed in is refused.
                if (f.value().toString() != codFiscalPropriu().toString()) {
                    // The user reads the reason here, since the Abort that follows carries no
                    // message and only stops the change.
                    ui::dialogs().information(QStringLiteral("trebuie sa aveti cod_cci declarat in tabela eu"));
                    throw db::Abort();
                }
            };
        }
    };
}

// ---------------------------------------------------------------- e-mail texts

namespace {

// Each second entry does three jobs: column of config_yrk, parameter name in the update below, and
// suffix of the memo's object name. A text added here must be added to that statement too.
const std::pair<const char*, const char*> kTexte[] = {
    {" Configurare text transmitere facturi clienti prin email ", "text_body_mail_fact_ci"},
    {" Configurare text transmitere OP plata prin email ", "text_body_mail_op_pl"},
    {" Configurare text transmitere confirmare sold si instiintari prin email ", "text_body_mail_confirmare_sold"},
};

// The configuration is one row: the three texts are written together.
const QString kSqlSalvare = QStringLiteral(R"(
update config_yrk
   set text_body_mail_fact_ci = :text_body_mail_fact_ci,
       text_body_mail_op_pl = :text_body_mail_op_pl,
       text_body_mail_confirmare_sold = :text_body_mail_confirmare_sold
)");

} // namespace

TfrmConfigYrkText::TfrmConfigYrkText(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmConfigYrkText"));
    setWindowTitle(QStringLiteral("frmConfigYrkText"));
    resize(760, 560);
    auto* layout = new QVBoxLayout(this);
    for (const auto& [caption, field] : kTexte) {
        auto* group = new QGroupBox(QString::fromLatin1(caption), this);
        auto* inner = new QVBoxLayout(group);
        auto* memo = new QPlainTextEdit(group);
        memo->setObjectName(QStringLiteral("memo_") + QString::fromLatin1(field));
        memo->setReadOnly(true);
        inner->addWidget(memo);
        layout->addWidget(group, 1);
        // The group box owns the memo; this list only pairs it with its column, for the loops that
        // read, unlock and save.
        m_memos.emplace_back(QString::fromLatin1(field), memo);
    }
    auto* row = new QHBoxLayout;
    // Anulare and Refresh share one action, since reading the row again also drops what was typed.
    // The captions double as object names, such as btnSalvare.
    const std::pair<const char*, void (TfrmConfigYrkText::*)()> butoane[] = {
        {"Modificare", &TfrmConfigYrkText::modifica},
        {"Salvare", &TfrmConfigYrkText::salveaza},
        {"Anulare", &TfrmConfigYrkText::citeste},
        {"Refresh", &TfrmConfigYrkText::citeste},
    };
    for (const auto& [caption, actiune] : butoane) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QStringLiteral("btn") + QString::fromLatin1(caption));
        // The member pointer is copied into the lambda because the array it comes from ends with
        // the constructor, while the click comes later. Errors raised by the action end in
        // runReported.
        connect(b, &QPushButton::clicked, this,
                [this, a = actiune] { core::runReported([this, a] { (this->*a)(); }); });
        row->addWidget(b);
    }
    row->addStretch(1);
    layout->addLayout(row);
}

QPlainTextEdit* TfrmConfigYrkText::memo(const QString& field) const
{
    for (const auto& [f, m] : m_memos)
        if (f == field)
            return m;
    return nullptr;
}

bool TfrmConfigYrkText::inEditare() const
{
    return m_editare;
}

void TfrmConfigYrkText::formShow()
{
    // A change left typed when the window was closed is written now, as a
    // refresh writes a pending edit.
    core::runReported([this] {
        if (m_editare)
            salveaza();
        else
            citeste();
    });
}

void TfrmConfigYrkText::citeste()
{
    // An open dataset is refreshed, not just reused, so that changes stored since the last read
    // are shown.
    db::Dataset* ds = core::dmYRK->dsConfig_yrk;
    if (ds->isOpen())
        ds->refresh();
    else
        ds->open();
    for (const auto& [field, memo] : m_memos) {
        // With no configuration row the memos are emptied instead of reading a field of a missing
        // row.
        memo->setPlainText(ds->isEmpty() ? QString() : ds->field(field).asString());
        memo->setReadOnly(true);
    }
    // Cleared last: if the read throws, the window stays in edit mode and a later save is still
    // possible.
    m_editare = false;
}

// Unlocks the memos with the text last read, without asking the database again. The flag set here
// is what lets salveaza write.
void TfrmConfigYrkText::modifica()
{
    for (const auto& [field, memo] : m_memos)
        memo->setReadOnly(false);
    m_editare = true;
}

void TfrmConfigYrkText::salveaza()
{
    // Salvare pressed without Modificare has nothing to store and must not rewrite the row.
    if (!m_editare)
        return;
    db::Params p;
    for (const auto& [field, memo] : m_memos) {
        const QString text = memo->toPlainText();
        // An emptied memo is stored as null, not as an empty text.
        p.set(field, text.isEmpty() ? QVariant() : QVariant(text), db::ParamType::Text);
    }
    core::dmYRK->pgConn->exec(kSqlSalvare, p);
    // Shows what was really stored and leaves edit mode. If the update throws, this is not
    // reached, so the typed text stays editable for another try.
    citeste();
}

} // namespace yrk::nomenclatures
