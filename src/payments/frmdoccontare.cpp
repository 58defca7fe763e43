/*
 * Edits the free posting lines of one document in a grid, with choosers for accounts, currencies
 * and cost attributes. DocContareForm holds the shared behaviour, and the three classes at the end
 * differ mainly in the description they pass to it. The caller binds the form to a document with
 * follow(), and formShow() then reads the lines and the chart of accounts. A typed analytic
 * account may be checked at once by verificaCont, and the whole line is checked by
 * verificaLinieContare before it is posted. verificaValoriLei is a separate, lighter check for
 * other editors of the same lines.
 */
#include "frmdoccontare.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/globals.h"
#include "core/traducere.h"
#include "docbase/lookuptable.h"
#include "money.h"
#include "platform/db/error.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/screenfit.h"
#include "platform/ui/services.h"

#include <QVBoxLayout>

#include <cmath>

namespace yrk::payments {

namespace {

// Compared exactly, letter case included: "LEI" or "lei" is not taken as the home currency by the
// checks below.
const QString kLei = QStringLiteral("Lei");

// The choosers behind the columns' "...". An account brings its synthetic
// part first, so that the check of the analytic one finds the pair.
const docbase::LookupTable& lookups()
{
    // For "db" the chooser's conts, conta and moneda go to conts_db, conta_db and moneda_db; for
    // "cr" they go to the fields of the credit side.
    auto account = [](const char* side) {
        const QString s = QString::fromLatin1(side);
        return docbase::Lookup{QStringLiteral("TfrmConta"),
                               {{QStringLiteral("conts"), QStringLiteral("conts_") + s},
                                {QStringLiteral("conta"), QStringLiteral("conta_") + s},
                                {QStringLiteral("moneda"), QStringLiteral("moneda_") + s}}};
    };
    auto one = [](const char* chooser, const char* field) {
        return docbase::Lookup{QString::fromLatin1(chooser),
                               {{QString::fromLatin1(field), QString::fromLatin1(field)}}};
    };
    // Built at the first call and kept for the life of the program, so the returned reference
    // stays valid in the grid's later callbacks. Both halves of an account have the same entry, so
    // choosing from either cell replaces the synthetic part, the analytic part and the currency
    // together.
    static const docbase::LookupTable m = {
        {QStringLiteral("jurnal"), one("TfrmJurnal", "jurnal")},
        {QStringLiteral("conts_db"), account("db")},
        {QStringLiteral("conta_db"), account("db")},
        {QStringLiteral("conts_cr"), account("cr")},
        {QStringLiteral("conta_cr"), account("cr")},
        {QStringLiteral("moneda_db"),
         {QStringLiteral("TfrmMoneda"), {{QStringLiteral("moneda"), QStringLiteral("moneda_db")}}}},
        {QStringLiteral("moneda_cr"),
         {QStringLiteral("TfrmMoneda"), {{QStringLiteral("moneda"), QStringLiteral("moneda_cr")}}}},
        {QStringLiteral("gr_chelt_ven_postc"), one("TfrmGr_Chelt_Ven_Postc", "gr_chelt_ven_postc")},
        {QStringLiteral("proc_tva"), one("TfrmTVA", "proc_tva")},
        {QStringLiteral("partener"), one("TfrmPartener", "partener")},
        {QStringLiteral("com_int"),
         {QStringLiteral("TfrmCom_int"),
          {{QStringLiteral("com_int"), QStringLiteral("com_int")}, {QStringLiteral("loc"), QStringLiteral("loc")}}}},
        {QStringLiteral("activitate"), one("TfrmActivitate", "activitate")},
        {QStringLiteral("loc"), one("TfrmLoc", "loc")},
    };
    return m;
}

} // namespace

// Completes and checks a line before it is posted; an exception refuses it. The amounts are what
// the user answers for, while the rates are derived from them, so a rate typed by hand is replaced
// at each post.
void verificaLinieContare(db::Dataset& ds)
{
    // These two are written before the checks, so a line refused further down already carries
    // them.
    ds.setValue(QStringLiteral("aplicatie"), core::gAplicatie);
    ds.setValue(QStringLiteral("dbcr"), QStringLiteral("DB"));
    const db::Field& vDb = ds.field(QStringLiteral("valoare_db"));
    const db::Field& vCr = ds.field(QStringLiteral("valoare_cr"));
    const db::Field& vLei = ds.field(QStringLiteral("valoare_lei"));
    auto num = [](const db::Field& f) { return f.isNull() ? 0.0 : f.asDouble(); };
    // With Lei on both sides the three amounts must be equal, with no tolerance. An empty amount
    // counts as 0 here, so 100, 100 and an empty valoare_lei stop with the Lei message, while
    // three empty amounts pass this test and are stopped by the next one.
    if (ds.value(QStringLiteral("moneda_db")).toString() == kLei
        && ds.value(QStringLiteral("moneda_cr")).toString() == kLei) {
        ds.setValue(QStringLiteral("curs_db"), 1.0);
        ds.setValue(QStringLiteral("curs_cr"), 1.0);
        if (num(vLei) != num(vDb) || num(vLei) != num(vCr))
            throw db::UserError(QStringLiteral("Atentie  valorile db,cr,lei nu sunt bine completate pt moneda Lei "));
    }
    // Empty is refused but 0 is accepted, so a line without value has to say so. The test comes
    // before the rates, which would otherwise be worked out from an empty amount read as 0.
    if (vDb.isNull() || vCr.isNull() || vLei.isNull())
        throw db::UserError(QStringLiteral("Valoare_db, Valoare_cr,Valoare_lei trebuie completate obligatoriu !"));
    // The rate is Lei per unit of the side's currency, to two decimals: 497.65 Lei for 100 units
    // is 4.9765, stored as 4.98. A zero amount gets the rate 0 instead of a division by zero. The
    // amounts stay as entered, so multiplying back by the rounded rate need not give valoare_lei.
    ds.setValue(QStringLiteral("curs_db"), num(vDb) == 0 ? 0.0 : roundHalfEven(num(vLei) / num(vDb), 2));
    ds.setValue(QStringLiteral("curs_cr"), num(vCr) == 0 ? 0.0 : roundHalfEven(num(vLei) / num(vCr), 2));
}

// Checks each side by itself, so a line with a foreign currency on one side is still checked on
// its Lei side. It changes nothing in the row. An empty amount counts as 0, so a line with all
// three amounts empty passes.
void verificaValoriLei(db::Dataset& ds)
{
    const auto num = [&](const char* name) {
        const db::Field& f = ds.field(QString::fromLatin1(name));
        return f.isNull() ? 0.0 : f.asDouble();
    };
    // A side with no currency is treated as Lei, so leaving the currency out does not avoid the
    // check.
    const auto inLei = [&](const char* currency) {
        const QString m = ds.value(QString::fromLatin1(currency)).toString();
        return m.isEmpty() || m == kLei;
    };
    // With valoare_lei 100, an amount of 100.004 on a Lei side passes and 100.01 is refused. The
    // tolerance also absorbs the small differences of binary fractions, which an exact comparison
    // would report as errors.
    const double lei = num("valoare_lei");
    // the same tolerance as the posting truth: half a ban
    if ((inLei("moneda_db") && std::abs(num("valoare_db") - lei) > 0.005)
        || (inLei("moneda_cr") && std::abs(num("valoare_cr") - lei) > 0.005))
        throw db::UserError(QStringLiteral("Atentie  valorile db,cr,lei nu sunt bine completate pt moneda Lei "));
}

// Builds the datasets and the grid from the description but opens neither dataset; that waits for
// formShow(), after follow() has named the document.
DocContareForm::DocContareForm(DocContareDescription description, QWidget* parent) : ui::Form(parent), m_d(description)
{
    setWindowTitle(QStringLiteral("Alte Contari"));
    dsDocContare = new db::Dataset(core::pgConn(), this);
    dsDocContare->setObjectName(QStringLiteral("dsDocContare"));
    // Lines flagged da_nu_view_contab_det are left out. In SQL the negation of null is null, so a
    // line whose flag is empty is left out as well.
    dsDocContare->setSql(QStringLiteral(R"(select * from doc_contare
 where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc
   and not (doc_contare.da_nu_view_contab_det))"));
    dsDocContare->setUpdateTable(QStringLiteral("doc_contare"), {QStringLiteral("id_doc_contare")});
    // The number comes from the count of rows in the dataset, not from the highest scv. The flag
    // is written as false because an empty one would make the line disappear from this grid at the
    // next reading.
    dsDocContare->onNewRecord = [](db::Dataset& ds) {
        ds.setValue(QStringLiteral("scv"), ds.recordCount());
        ds.setValue(QStringLiteral("da_nu_view_contab_det"), false);
    };
    dsDocContare->beforePost = [](db::Dataset& ds) { verificaLinieContare(ds); };

    // The whole chart is read into memory, so verificaCont can search it at each typed account
    // without a query.
    dsConta = new db::Dataset(core::pgConn(), this);
    dsConta->setObjectName(QStringLiteral("dsConta"));
    dsConta->setSql(QStringLiteral(R"(select * from conta)"));

    auto* l = new QVBoxLayout(this);
    grid = new grid::DataGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setDataset(dsDocContare);
    std::vector<grid::ColumnSpec> cols;
    // Field name and caption, in the order of the grid. The field name must exist in doc_contare,
    // and it is also the key by which the description and the lookup table refer to the column.
    const std::vector<std::pair<const char*, const char*>> columns = {{"scv", "Scv"},
                                                                      {"explicatie", "Explicatie"},
                                                                      {"jurnal", "Jurnal"},
                                                                      {"conts_db", "ContsDB"},
                                                                      {"conta_db", "ContaDB"},
                                                                      {"conts_cr", "ContsCR"},
                                                                      {"conta_cr", "ContaCR"},
                                                                      {"valoare_db", "ValoareDB"},
                                                                      {"valoare_cr", "ValoareCR"},
                                                                      {"valoare_lei", "ValoareLei"},
                                                                      {"moneda_db", "MonedaDB"},
                                                                      {"moneda_cr", "MonedaCR"},
                                                                      {"curs_db", "CursDB"},
                                                                      {"curs_cr", "CursCR"},
                                                                      {"gr_chelt_ven_postc", "GrCheltVenPostc"},
                                                                      {"aplicatie", "Aplicatie"},
                                                                      {"proc_tva", "ProcTVA"},
                                                                      {"partener", "Partener"},
                                                                      {"com_int", "ComInt"},
                                                                      {"activitate", "Activitate"},
                                                                      {"loc", "Loc"}};
    const QStringList hidden = {QStringLiteral("proc_tva"), QStringLiteral("activitate"), QStringLiteral("partener")};
    for (const auto& [f, c] : columns) {
        // The description chooses between raw field names and the written captions. With raw
        // names, three columns are also hidden; they remain in the grid's list, so their order and
        // settings are kept.
        grid::ColumnSpec col = grid::column(f, m_d.fieldNameCaptions ? f : c);
        col.visible = !(m_d.fieldNameCaptions && hidden.contains(col.field));
        // A field listed in the description gets a button, and it must also have an entry in
        // lookups(), which both callbacks below search by field name.
        if (m_d.pickers.contains(col.field)) {
            col.kind = grid::ColumnSpec::Ellipsis;
            const QString field = col.field;
            // The partner chooser is told it serves a supplier.
            const QVariantMap context = field == QLatin1String("partener")
                                            ? QVariantMap{{QStringLiteral("lblSourceForm"), QStringLiteral("furnizor")}}
                                            : QVariantMap{};
            // The field and the context are captured by value because the callback runs on a
            // click, long after this pass of the loop has ended. A refusal from the chooser's
            // values, such as the one verificaCont throws, is raised inside runReported.
            col.onEllipsis = [this, field, context] {
                core::runReported([&] { docbase::runLookup(lookups(), field, *dsDocContare, context); });
            };
            // Given as a callback, so the registry is asked when the grid needs the answer and not
            // once while the window is built.
            col.ellipsisEnabled = [field] {
                return ui::FormRegistry::instance().isRegistered(docbase::lookupChooser(lookups(), field));
            };
        }
        cols.push_back(col);
    }
    grid::GridDescription d;
    d.columns = cols;
    d.options.navigator = true; // insert, delete, edit, save, cancel and refresh
    grid->setup(d);
    l->addWidget(grid);
    ui::fitToScreen(this, {1100, 420});

    if (m_d.verificaConturi) {
        // The handlers sit on the fields, so they are attached after the dataset opens. Only a
        // change of the analytic part starts the check; changing conts_db or conts_cr alone does
        // not. The synthetic part should therefore be filled first, as the choosers do.
        dsDocContare->afterOpen = [this](db::Dataset& ds) {
            ds.field(QStringLiteral("conta_db")).onChange = [this](db::Field& f) {
                verificaCont(f, "conts_db", "moneda_db", "curs_db",
                             QStringLiteral(
                                 "Conturi debitoare inexistente! Folositi butonul de cautare ...Ellipsis sau Cancel"));
            };
            ds.field(QStringLiteral("conta_cr")).onChange = [this](db::Field& f) {
                verificaCont(f, "conts_cr", "moneda_cr", "curs_cr",
                             QStringLiteral(
                                 "Conturi creditore inexistente! Folositi butonul de cautare ...Ellipsis sau Cancel"));
            };
        };
    }
}

// A typed analytic account must exist in the chart (letter case aside); it
// brings its currency, and the rate 1 for Lei.
void DocContareForm::verificaCont(db::Field& f, const char* conts, const char* moneda, const char* curs,
                                  const QString& mesaj)
{
    db::Dataset& ds = f.dataset();
    // Outside an edit the row must not be written to, and a value that changes for another reason
    // is not the user's typing.
    if (!ds.isEditing())
        return;
    // An account can be checked before formShow() has opened the chart, so it is opened here when
    // needed.
    if (!dsConta->isOpen())
        dsConta->open();
    const QString s = ds.value(QString::fromLatin1(conts)).toString().toLower();
    const QString a = f.asString().toLower();
    // Both halves must match in the same row of the chart: with 401 typed as the synthetic part,
    // "ab" finds the row 401 / "AB" but not 404 / "AB". The search ends at the first match.
    for (int row = 0; row < dsConta->recordCount(); ++row) {
        if (dsConta->valueAt(row, dsConta->field(QStringLiteral("conts")).index()).toString().toLower() == s
            && dsConta->valueAt(row, dsConta->field(QStringLiteral("conta")).index()).toString().toLower() == a) {
            const QString m = dsConta->valueAt(row, dsConta->field(QStringLiteral("moneda")).index()).toString();
            // The account's currency replaces whatever the line had. For a currency other than Lei
            // the rate is left as it is, since verificaLinieContare works it out from the amounts
            // when the line is posted.
            ds.setValue(QString::fromLatin1(moneda), m);
            if (m == kLei)
                ds.setValue(QString::fromLatin1(curs), 1.0);
            return;
        }
    }
    // Reached when no row matches, and also when the chart is empty. The line's currency and rate
    // have not been touched by then.
    throw db::UserError(mesaj);
}

// Ties the lines to the current document of the given header through the three key fields, named
// alike on both sides. The dataset is closed first, so lines of the previous document do not stay
// on view, and it is left closed: formShow() opens it.
void DocContareForm::follow(db::Dataset* header)
{
    dsDocContare->close();
    dsDocContare->setMaster(header,
                            {{QStringLiteral("data_doc"), QStringLiteral("data_doc"), QStringLiteral("data_doc")},
                             {QStringLiteral("tip_doc"), QStringLiteral("tip_doc"), QStringLiteral("tip_doc")},
                             {QStringLiteral("nr_doc"), QStringLiteral("nr_doc"), QStringLiteral("nr_doc")}});
}

// Showing the window again reads both datasets afresh. The chart is included because verificaCont
// looks only at the loaded rows, and an account added since the last showing would otherwise be
// refused.
void DocContareForm::formShow()
{
    if (dsDocContare->isOpen())
        dsDocContare->refresh();
    else
        dsDocContare->open();
    if (dsConta->isOpen())
        dsConta->refresh();
    else
        dsConta->open();
}

void DocContareForm::formActivate()
{
    core::traducereLaActivare(this);
}

// Offers a chooser for every field that lookups() knows. The third setting, the check of typed
// accounts, is not given here and keeps its default, while the two forms below turn it on.
TfrmDocContare::TfrmDocContare(QWidget* parent)
    : DocContareForm({true,
                      {"jurnal", "conts_db", "conta_db", "conts_cr", "conta_cr", "moneda_db", "moneda_cr",
                       "gr_chelt_ven_postc", "proc_tva", "partener", "com_int", "activitate", "loc"}},
                     parent)
{
    setObjectName(QStringLiteral("frmDocContare"));
}

// Checks typed accounts and leaves out the choosers for proc_tva, partener and activitate, the
// same three columns that raw field names hide.
TfrmDoc_contare::TfrmDoc_contare(QWidget* parent)
    : DocContareForm({true,
                      {"jurnal", "conts_db", "conta_db", "conts_cr", "conta_cr", "moneda_db", "moneda_cr", "com_int",
                       "gr_chelt_ven_postc", "loc"},
                      true},
                     parent)
{
    setObjectName(QStringLiteral("frmDoc_contare"));
}

// Uses the written captions, so no column is hidden. Only the journal and the synthetic accounts
// have a button, but choosing an account there still fills its analytic part and currency, and a
// typed analytic account is checked.
TfrmDoc_Contare_pg::TfrmDoc_Contare_pg(QWidget* parent)
    : DocContareForm({false, {"jurnal", "conts_db", "conts_cr"}, true}, parent)
{
    setObjectName(QStringLiteral("frmDoc_Contare_pg"));
    // Set for this form alone, after the base constructor has created the dataset.
    dsDocContare->setRefreshAfterPost(true);
}

} // namespace yrk::payments
