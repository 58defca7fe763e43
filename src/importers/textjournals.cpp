/*
 * Two kinds of form that stage a text file in a database table and then call a server-side import
 * function. The journal form is driven by its TextJournalSpec, which decides the inputs it builds,
 * the table that takes the lines and the SQL that finishes the import. The external-invoice form
 * has fixed boxes, prefilled from the database when it is shown, and leaves the staging to a core
 * procedure. In both, import() must stage the file before it runs the server function, whose
 * parameters come from the boxes and from core::gEmitent.
 */
#include "textjournals.h"

#include "core/pg.h"
#include "importexcelform.h"
#include "stagingloader.h"
#include "textfile.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/frmprocedures.h"
#include "core/globals.h"
#include "nomenclatures/chooser.h"
#include "nomenclatures/nomenclatureform.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/errortext.h"
#include "platform/ui/datebox.h"
#include "platform/ui/services.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace yrk::importers {

namespace {

// Each entry must agree with itself in two ways. Its column definitions need `rand text`, because
// stageLines() puts the line there, and the placeholders of its call must be the ones import()
// sets for its input kind: :pemitent in every case, plus :pluna and :pan for MonthYear, or
// :pdataincep for FromDate.
std::vector<TextJournalSpec> buildJournals()
{
    std::vector<TextJournalSpec> v;
    v.push_back({QStringLiteral("TfrmImportDedadodidevori_FactFI"),
                 QStringLiteral("Import FacFI Dedadodidevori din fisier(jurnal) Text(Tab delimited) "),
                 TextJournalSpec::MonthYear, QStringLiteral("temp_dedadodidevori"), QStringLiteral("rand text"),
                 QStringLiteral("SELECT * FROM o_import_dedadodidevori_factfi(:pemitent, :pluna, :pan)")});
    v.push_back({QStringLiteral("TfrmImportRavezode_FA_RUL"),
                 QStringLiteral("Import FacFI Zizerad din fisier(FA_RUL) Text(Tab delimited) "),
                 TextJournalSpec::FromDate, QStringLiteral("temp_fact"),
                 QStringLiteral("data_fac varchar(8), nr_fac varchar(15), atribut varchar(10), pltvainc varchar(10), "
                                "cod_f varchar(20), den_f varchar(100), suma_l numeric(18,2), tva numeric(18,0), "
                                "val_tva numeric(18,2), suma_t numeric(18,2), data_scad varchar(8), "
                                "eu_punct_lucru varchar(50), rand text"),
                 QStringLiteral("SELECT * FROM o_import_ravezode_fa_rul(:pemitent, :pdataincep)")});
    v.push_back({QStringLiteral("TfrmImportFacturi"),
                 QStringLiteral("Import facturi furnizor din fisier Text(Tab delimited) "), TextJournalSpec::None,
                 QStringLiteral("temp_import"), QStringLiteral("rand text"),
                 QStringLiteral("SELECT * FROM o_import_facturi_furnizor(:pemitent)")});
    return v;
}

QLabel* titleLabel(const QString& text, QWidget* parent)
{
    auto* title = new QLabel(text, parent);
    title->setObjectName(QStringLiteral("Label1"));
    title->setToolTip(QStringLiteral("Excel fisiere (.xls) sau Text delimitat prin TAB (.txt)"));
    // The label's font is copied, changed and set back, so that family and size stay as the style
    // gave them.
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    return title;
}

} // namespace

const std::vector<TextJournalSpec>& textJournalMembers()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<TextJournalSpec> members = buildJournals();
    return members;
}

// ------------------------------------------------------------ the journals

TextJournalForm::TextJournalForm(TextJournalSpec spec, QWidget* parent) : ui::Form(parent), m_spec(std::move(spec))
{
    // Drops the leading "T" of the class name: "TfrmImportFacturi" is titled "frmImportFacturi".
    setWindowTitle(m_spec.className.mid(1));
    auto* l = new QVBoxLayout(this);
    l->addWidget(titleLabel(m_spec.title, this));
    // The input kind decides which boxes exist. formShow() tests the pointers before use, and
    // import() reads a box only under the same input kind that created it here; a new kind needs
    // its branch in both places.
    if (m_spec.input == TextJournalSpec::MonthYear) {
        auto* note = new QLabel(QStringLiteral("COMPLETATI LUNA si AN PENTRU CARE IMPORTATI "), this);
        note->setStyleSheet(QStringLiteral("color: red"));
        l->addWidget(note);
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("Luna (2 caractere numerice)"), this));
        edtLuna = new QLineEdit(this);
        edtLuna->setObjectName(QStringLiteral("cxTextEdit1"));
        edtLuna->setMaxLength(2);
        row->addWidget(edtLuna);
        row->addWidget(new QLabel(QStringLiteral("Anul (4 caractere numerice)"), this));
        edtAn = new QLineEdit(this);
        edtAn->setObjectName(QStringLiteral("cxTextEdit2"));
        edtAn->setMaxLength(4);
        row->addWidget(edtAn);
        row->addStretch(1);
        l->addLayout(row);
    } else if (m_spec.input == TextJournalSpec::FromDate) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("Data de la care se importa"), this));
        edtDataIncep = ui::dateBox(this, "cxDateEdit1");
        row->addWidget(edtDataIncep);
        row->addStretch(1);
        l->addLayout(row);
    }
    auto* row = new QHBoxLayout;
    btnImporta = new QPushButton(QStringLiteral("Importa"), this);
    btnImporta->setObjectName(QStringLiteral("cxButton1"));
    // import() can throw, for instance when the file cannot be read, so it runs inside
    // core::runReported() and not directly in the slot.
    connect(btnImporta, &QPushButton::clicked, this, [this] { core::runReported([this] { import(); }); });
    row->addWidget(btnImporta);
    row->addStretch(1);
    l->addLayout(row);
    l->addStretch(1);
    StatusBar1 = new QLabel(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFrameShape(QFrame::StyledPanel);
    l->addWidget(StatusBar1);
    resize(620, 220);
}

void TextJournalForm::formShow()
{
    // edtLuna and edtAn are created together, so testing one covers both.
    if (edtLuna) {
        edtLuna->clear();
        edtAn->clear();
    }
    if (edtDataIncep) {
        const QDate today = ui::clock().today();
        // The start date is preset to the first day of the current month: on 17 March it shows 1
        // March.
        edtDataIncep->setDate(QDate(today.year(), today.month(), 1));
    }
}

void TextJournalForm::status(const QString& text)
{
    StatusBar1->setText(text);
    // import() keeps the event loop busy, so the label is painted at once; a scheduled update
    // would show up only after the work is over.
    StatusBar1->repaint();
}

void TextJournalForm::import()
{
    // Month and year are checked before the file dialog opens, so that a wrong period is caught
    // before a file is chosen and staged.
    if (m_spec.input == TextJournalSpec::MonthYear)
        checkMonthYear(edtLuna->text(), edtAn->text());
    status(QString());
    const QString path = ui::dialogs().openFile(QString());
    if (path.isEmpty())
        return;
    ui::WaitCursor wait;
    status(QStringLiteral("Se preia fisierul ") + path);
    // Checked before the table is touched: a wrong file leaves the previous
    // import in place.
    if (!path.endsWith(QLatin1String(".txt"))) {
        ui::dialogs().information(QStringLiteral("Fisierul de import trebuie sa aiba extensia .txt !"));
        return;
    }
    // Reading and decoding come before the transaction: an unreadable file throws here, with the
    // staging table still untouched.
    const QStringList lines = readFileLines(path);
    long n = 0;
    {
        // stageLines() works inside the caller's transaction, so this block supplies it and
        // commits. If staging throws, the commit is never reached. The block ends before the
        // server function is called, so a failure of that function does not undo the staged lines.
        db::Transaction tx(core::pg());
        // The 1 is the file's line number of lines[0], so that a refused value is reported with
        // the line the user sees in the file.
        n = stageLines(core::pg(), m_spec.table, lines, 1, m_spec.columns);
        tx.commit();
    }
    status(QStringLiteral("S-a preluat fisierul TXT"));
    status(QStringLiteral("S-au preluat") + QString::number(n) + QStringLiteral(" inregistrari din fisierul TXT"));
    status(QStringLiteral("Se incearca scrierea in baza de date YRK"));

    db::Params p;
    p.set(QStringLiteral("pemitent"), core::gEmitent, db::ParamType::Text);
    // The parameter names must match the placeholders in the spec's call. Month and year go as the
    // text typed, the start date as a real date.
    if (m_spec.input == TextJournalSpec::MonthYear) {
        p.set(QStringLiteral("pluna"), edtLuna->text(), db::ParamType::Text);
        p.set(QStringLiteral("pan"), edtAn->text(), db::ParamType::Text);
    } else if (m_spec.input == TextJournalSpec::FromDate) {
        p.set(QStringLiteral("pdataincep"), edtDataIncep->date(), db::ParamType::Date);
    }
    try {
        core::pg().exec(m_spec.call, p);
        status(QStringLiteral("Import realizat"));
    } catch (const db::DbError& e) {
        ui::dialogs().error(db::userMessage(e));
        status(QStringLiteral("Import nerealizat"));
        ui::dialogs().information(QStringLiteral("Nu s-a importat numic!"));
    }
    ui::dialogs().information(QStringLiteral("GATA!"));
}

// ------------------------------------------------------------ external invoices

TfrmImportFactFE::TfrmImportFactFE(QWidget* parent) : ui::Form(parent)
{
    setWindowTitle(QStringLiteral("ImportFactFE"));
    auto* l = new QVBoxLayout(this);
    l->addWidget(titleLabel(QStringLiteral("Import FactFE din fisier Text(Tab delimited) "), this));
    auto* g = new QGridLayout;
    l->addLayout(g);
    int r = 0;
    // Adds one grid row of caption, box and picker button. The caption also becomes the box's
    // object name through pickedBox(), so rewording it changes the name by which the box is found.
    // `field` is the column taken from the row the user picks.
    auto add = [&](const char* caption, const char* chooser, const char* field) {
        QLineEdit* e =
            pickedBox(QString::fromLatin1(caption), QString::fromLatin1(chooser), QString::fromLatin1(field));
        g->addWidget(new QLabel(QString::fromLatin1(caption), this), r, 0);
        g->addWidget(e, r, 1);
        // pickedBox() returns just the box; its button comes back through the "picker" property.
        g->addWidget(e->property("picker").value<QToolButton*>(), r, 2);
        ++r;
        return e;
    };
    edtPunctLucru = add("Punct de Lucru", "TfrmEu_punct_lucru", "eu_punct_lucru");
    edtMagazie = add("Magazie", "TfrmMagazie", "magazie");
    edtGrupareArticol = add("GrupareArticol", "TfrmGr_art_contare", "gr_art_contare");
    edtProcentTVA = add("Procent TVA", "TfrmTVA", "proc_tva");
    auto* row = new QHBoxLayout;
    btnImporta = new QPushButton(QStringLiteral("Importa Facturi Furnizori Externi din Fisier Tab Delimited"), this);
    btnImporta->setObjectName(QStringLiteral("cxButton1"));
    connect(btnImporta, &QPushButton::clicked, this, [this] { core::runReported([this] { import(); }); });
    row->addWidget(btnImporta);
    row->addStretch(1);
    auto* help = new QLabel(QStringLiteral("<a href=\"help\">help</a>"), this);
    help->setObjectName(QStringLiteral("lblHelp"));
    // The link's "help" target is no real address. QLabel does not open links itself by default,
    // so the click arrives here and the page address is worked out then.
    connect(help, &QLabel::linkActivated, this, [] {
        ui::shell().execute(QStringLiteral("open"), nomenclatures::helpPageAddress(QStringLiteral("import_factfe")));
    });
    row->addWidget(help);
    l->addLayout(row);
    l->addStretch(1);
    resize(620, 260);
}

QLineEdit* TfrmImportFactFE::pickedBox(const QString& caption, const QString& chooser, const QString& field)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(caption);
    auto* b = new QToolButton(this);
    b->setText(QStringLiteral("..."));
    b->setObjectName(QStringLiteral("btn") + chooser);
    e->setProperty("picker", QVariant::fromValue(b));
    // The lambda outlives this call, so it keeps its own copies of the box pointer and both
    // strings.
    connect(b, &QToolButton::clicked, this, [e, chooser, field] {
        core::runReported([&] {
            // Leaving the chooser without a row gives no value, and the box keeps its text.
            if (const std::optional<QVariantMap> row = nomenclatures::choose(chooser)) {
                const QVariant v = row->value(field);
                // Numbers are written in the user's locale because import() reads the rate back
                // with the same locale. With a decimal comma, 9.5 is shown as "9,5" and parsed to
                // 9.5 again; toString() on the variant would give "9.5".
                e->setText(v.typeId() == QMetaType::Double ? QLocale().toString(v.toDouble()) : v.toString());
            }
        });
    });
    return e;
}

// Fills the boxes with defaults each time it runs, replacing what was typed before. The queries
// run in turn, so if one throws, the boxes set before it keep their new values.
void TfrmImportFactFE::formShow()
{
    core::runReported([this] {
        const db::Result em = core::pg().exec(
            QStringLiteral("select eu_punct_lucru, magazie_sursa_default from emitent where emitent = :pemitent"),
            db::Params().set(QStringLiteral("pemitent"), core::gEmitent, db::ParamType::Text));
        edtPunctLucru->setText(em.value(0, 0).toString());
        edtMagazie->setText(em.value(0, 1).toString());
        // The limit gives one default even if several groups carry this account. A null result
        // becomes an empty box, which import() refuses until it is filled.
        edtGrupareArticol->setText(
            core::pg()
                .scalar(QStringLiteral("select gr_art_contare from gr_art_contare where conts_cump='371' limit 1"))
                .toString());
        // the standard rate of the day the invoices are imported, as the
        // table holds it that day (a rate announced for a later day is not
        // yet the rate of an invoice dated today)
        const QVariant tva =
            core::pg().scalar(QStringLiteral("select o_cota_tva_standard(:zi)"),
                              db::Params().set(QStringLiteral("zi"), ui::clock().today(), db::ParamType::Date));
        edtProcentTVA->setText(tva.isNull() ? QString() : QLocale().toString(tva.toDouble()));
    });
}

void TfrmImportFactFE::import()
{
    // Checked in this order, stopping at the first empty box, so the user gets one message at a
    // time. Nothing is staged until all four are filled.
    const std::pair<QLineEdit*, const char*> required[] = {
        {edtPunctLucru, "Completati punctul de lucru!"},
        {edtMagazie, "Completati magazia!"},
        {edtGrupareArticol, "Completati grupa de contare"},
        {edtProcentTVA, "Completati procentul TVA"},
    };
    for (const auto& [box, text] : required)
        if (box->text().isEmpty()) {
            ui::dialogs().information(QString::fromLatin1(text));
            return;
        }
    const QString path = ui::dialogs().openFile(QString());
    if (path.isEmpty())
        return;
    ui::WaitCursor wait;
    // Staging has to succeed first; a false result ends the import before the server function is
    // called.
    if (!core::procedures().fncPreluareFisierTabDelimited(path, false, QStringLiteral("tmpImportFactFE")))
        return;
    QVariant result;
    try {
        bool ok = false;
        // The whole text must be a number in the user's locale: "19" passes, "19%" does not. The
        // check sits inside the try so that its error is shown with the same "Nu s-a facut
        // importul" lead as a database error.
        const double tva = QLocale().toDouble(edtProcentTVA->text(), &ok);
        if (!ok)
            throw db::UserError(QStringLiteral("'%1' nu este un numar valid").arg(edtProcentTVA->text()));
        result = core::pg().scalar(
            QStringLiteral("SELECT o_import_factfe_veruzo(:pemitent, :peu_punct_lucru, :pmagazie, :pgr_art_contare, "
                           ":pproc_tva)"),
            db::Params()
                .set(QStringLiteral("pemitent"), core::gEmitent, db::ParamType::Text)
                .set(QStringLiteral("peu_punct_lucru"), edtPunctLucru->text(), db::ParamType::Text)
                .set(QStringLiteral("pmagazie"), edtMagazie->text(), db::ParamType::Text)
                .set(QStringLiteral("pgr_art_contare"), edtGrupareArticol->text(), db::ParamType::Text)
                .set(QStringLiteral("pproc_tva"), tva, db::ParamType::Float8));
    } catch (const db::DbError& e) {
        ui::dialogs().information(db::userMessage(QStringLiteral("Nu s-a facut importul ! "), e));
        return;
    } catch (const db::UserError& e) {
        // what() gives bytes, decoded here as UTF-8 so that a box text with letters outside ASCII
        // shows correctly.
        ui::dialogs().information(QStringLiteral("Nu s-a facut importul ! ") + QString::fromUtf8(e.what()));
        return;
    }
    // The function's own answer decides on the success message; a null result converts to false
    // and shows none.
    if (result.toBool())
        ui::dialogs().information(QStringLiteral("S-a facut importul"));
}

} // namespace yrk::importers
