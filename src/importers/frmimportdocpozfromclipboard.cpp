/*
 * Turns tab-separated lines pasted into a memo into positions of the document given by setTarget,
 * which has to be called first. PreluareDateInYRK refuses a missing or already filled document,
 * then, inside one transaction, looks up each line's article through dsArticol, fills an appended
 * row of the target's positions and posts it. A failure on one line undoes the whole paste,
 * reloads the positions and leaves as an exception. The flag m_older, fixed at construction,
 * selects the messages and the cutting rules.
 */
#include "frmimportdocpozfromclipboard.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "docbase/articlepick.h"
#include "nomenclatures/nomenclatureform.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/errortext.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/services.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace yrk::importers {

namespace {

constexpr int kColumns = 14;

// A discontinued article gives no row, so the import refuses it with the same message as a code
// that does not exist.
const char* const kSqlArticol = R"(select * from articol where not discontinued and articol = :pArticol)";

} // namespace

// The blank itself stays: in "AB CD" it is at index 2, so left(3) gives "AB " with one blank at
// the end. Text without a blank comes back whole.
QString cutAtFirstBlank(const QString& text)
{
    const qsizetype i = text.indexOf(u' ');
    return i < 0 ? text : text.left(i + 1);
}

// Shorter runs of blanks do not cut: in "a b    c" the run of four starts at index 3, so left(4)
// gives "a b " and keeps one blank of the run.
QString cutAtFourBlanks(const QString& text)
{
    const qsizetype i = text.indexOf(QStringLiteral("    "));
    return i < 0 ? text : text.left(i + 1);
}

TfrmImportDocPozFromClipBoard::TfrmImportDocPozFromClipBoard(QWidget* parent)
    : TfrmImportDocPozFromClipBoard(false, parent)
{
}

// Both windows are built here. The flag changes only the title at this point; its other effects
// come later, in PreluareDateInYRK.
TfrmImportDocPozFromClipBoard::TfrmImportDocPozFromClipBoard(bool older, QWidget* parent)
    : ui::Form(parent), m_older(older)
{
    setWindowTitle(older ? QStringLiteral("frmDoc_poz_ImpClipBoard") : QStringLiteral("frmImportDocPozFromClipBoard"));
    dsArticol = new db::Dataset(core::dmYRK->pgConn, this);
    dsArticol->setObjectName(QStringLiteral("dsArticol"));
    dsArticol->setSql(QString::fromUtf8(kSqlArticol));

    auto* box =
        new QGroupBox(QStringLiteral(" Preluare date (articol cant pret detaliu1 detaliu2 detaliu3 activitate loc "
                                     "com_int nr_obiect lot gr_chelt_ven_postc data_incep data_sf) din ClipBoard "),
                      this);
    auto* bl = new QVBoxLayout(box);
    bl->addWidget(new QLabel(QStringLiteral("Paste here from ClipBoard"), box));
    Memo1 = new QPlainTextEdit(box);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    bl->addWidget(Memo1, 1);
    auto* buttons = new QHBoxLayout;
    btnClearData = new QPushButton(QStringLiteral("Clear Data"), box);
    btnPreluare = new QPushButton(QStringLiteral("PreluareDateInYRK"), box);
    connect(btnClearData, &QPushButton::clicked, Memo1, &QPlainTextEdit::clear);
    // UserError is caught inside the reported call, so runReported gets only the other exceptions.
    connect(btnPreluare, &QPushButton::clicked, this, [this] {
        core::runReported([this] {
            try {
                PreluareDateInYRK();
            } catch (const db::UserError& e) {
                // A refused line is told in a plain message box.
                ui::dialogs().information(e.message());
            }
        });
    });
    buttons->addWidget(btnClearData);
    auto* help = new QLabel(QStringLiteral("<a href=\"help\">help</a>"), box);
    help->setObjectName(QStringLiteral("labelHelp"));
    connect(help, &QLabel::linkActivated, this, [] {
        ui::shell().execute(QStringLiteral("open"), nomenclatures::helpPageAddress(
                                                        QStringLiteral("help_yrk/frmImportDocPozFromClipBoard.htm")));
    });
    buttons->addWidget(help);
    buttons->addStretch(1);
    buttons->addWidget(btnPreluare);
    bl->addLayout(buttons);
    auto* l = new QVBoxLayout(this);
    l->addWidget(box);
    resize(900, 500);
}

void TfrmImportDocPozFromClipBoard::PreluareDateInYRK()
{
    db::Dataset* pozPtr = m_target.positions;
    if (!pozPtr || !m_target.key().isValid())
        throw db::UserError(QStringLiteral("Nu exista un document deschis in care sa se importe pozitiile!"));
    db::Dataset& poz = *pozPtr;
    const bool aviz = m_target.key().tipDoc == QLatin1String("AVZ_F");
    if (!poz.isOpen())
        poz.open();
    // The import only fills an empty document, so the scv numbers given below follow the order of
    // the pasted lines from 1.
    if (!poz.isEmpty())
        throw db::UserError(m_older ? QStringLiteral("Pentru import,factura nu trebuie sa aiba deja pozitii")
                            : aviz  ? QStringLiteral("Pentru import, avizul nu trebuie sa aiba deja pozitii!")
                                    : QStringLiteral("Pentru import, factura nu trebuie sa aiba deja pozitii!"));
    // The older window names no line, cuts every target's details alike and
    // keeps the lot as pasted.
    const bool withLine = !m_older;
    // In the newer window a delivery note (AVZ_F) has its details cut and its lot kept as pasted,
    // while other documents keep the details whole and have the lot trimmed.
    const bool cutDetails = aviz || m_older;
    const bool trimLot = !aviz && !m_older;
    auto conversion = [&](const QString& newer, const QString& value, const QString& older, const QString& la) {
        return db::UserError(withLine ? newer + value + la : QStringLiteral("'%1' %2").arg(value, older));
    };

    // Only one empty line at the end is dropped. A blank line elsewhere splits into a single
    // column and is refused by the count check.
    QStringList lines = Memo1->toPlainText().split(u'\n');
    // The line break after the last copied row starts no row of its own.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    const QDate dataDoc = m_target.key().dataDoc;
    // The transaction has to be on the connection that posts the positions, or a rollback would
    // not undo them; pgConn serves when the dataset names none.
    db::Connection& conn = poz.connection() ? *poz.connection() : *core::dmYRK->pgConn;
    try {
        // Declared inside the try, so unwinding destroys it before the handler runs and the reopen
        // there reads the state after the rollback.
        db::Transaction tx(conn);
        int n = 0;
        for (QString line : lines) {
            ++n;
            const QString la = QStringLiteral(", la linia=") + QString::number(n);
            // A carriage return left on the line would end up in its last column, data_sf.
            line.remove(u'\r');
            const QStringList c = line.split(u'\t');
            // Empty cells between tabs count as columns, so a line may leave values blank but not
            // leave out their tabs. Columns after the fourteenth are ignored.
            if (c.size() < kColumns)
                throw db::UserError(QStringLiteral("Numarul de coloane trebuie sa fie 14. Numar de coloane actual=")
                                    + QString::number(c.size()) + la);
            // Reopened for each line, because um, proc_tva and the accounts are later read from
            // this article's row.
            dsArticol->close();
            dsArticol->setParam(QStringLiteral("pArticol"), c[0], db::ParamType::Text);
            dsArticol->open();
            if (dsArticol->isEmpty())
                throw db::UserError(QStringLiteral("Articolul ") + c[0]
                                    + QStringLiteral(" nu este introdus in baza de date!")
                                    + (withLine && !aviz ? la : QString()));
            // Read before append, so the new row cannot count itself: the first line finds 0 and
            // gets scv 1.
            const int count = poz.recordCount();
            poz.append();
            const docbase::DocumentKey key = m_target.key();
            poz.setValue(QStringLiteral("data_doc"), key.dataDoc);
            poz.setValue(QStringLiteral("tip_doc"), key.tipDoc);
            poz.setValue(QStringLiteral("nr_doc"), key.nrDoc);
            poz.setValue(QStringLiteral("scv"), count + 1);
            poz.setValue(QStringLiteral("articol"), c[0]);
            const QString notNumber = QStringLiteral("nu este un numar valid");
            const QString notDate = QStringLiteral("nu este o data valida");
            bool ok = true;
            const QVariant cant = ui::parseFieldText(c[1], db::FieldType::Float, ok);
            if (!ok)
                throw conversion(QStringLiteral("Cantitate eronata="), c[1], notNumber, la);
            poz.setValue(QStringLiteral("cant"), cant);
            const QVariant pret = ui::parseFieldText(c[2], db::FieldType::Float, ok);
            if (!ok)
                throw conversion(QStringLiteral("Pret eronat="), c[2], notNumber, la);
            poz.setValue(QStringLiteral("pret"), pret);
            // The details "AB CD", "x" and "y" become "AB * x* y" on a delivery note in the newer
            // window, and "AB CD* x* y" where nothing is cut. The separators are written even when
            // a detail is empty.
            const QString detaliu = cutDetails ? (m_older ? cutAtFourBlanks(c[3]) : cutAtFirstBlank(c[3]))
                                                     + QStringLiteral("* ") + cutAtFourBlanks(c[4])
                                                     + QStringLiteral("* ") + cutAtFourBlanks(c[5])
                                               : c[3] + QStringLiteral("* ") + c[4] + QStringLiteral("* ") + c[5];
            poz.setValue(QStringLiteral("detaliu_articol"), detaliu);
            poz.setValue(QStringLiteral("activitate"), c[6]);
            poz.setValue(QStringLiteral("loc"), c[7]);
            poz.setValue(QStringLiteral("com_int"), c[8]);
            poz.setValue(QStringLiteral("nr_obiect"), c[9]);
            poz.setValue(QStringLiteral("lot"), trimLot ? c[10].trimmed() : c[10]);
            poz.setValue(QStringLiteral("gr_chelt_ven_postc"), c[11]);
            // The dates wait in variables until after the accounts are chosen, because the branch
            // for prepaid services may replace both.
            QVariant incep = ui::parseFieldText(c[12], db::FieldType::Date, ok);
            if (!ok)
                throw conversion(QStringLiteral("Data inceput eronata="), c[12], notDate, la);
            QVariant sf = ui::parseFieldText(c[13], db::FieldType::Date, ok);
            if (!ok)
                throw conversion(QStringLiteral("Data sfarsit eronata="), c[13], notDate, la);
            poz.setValue(QStringLiteral("um"), dsArticol->value(QStringLiteral("um")));
            docbase::takeRateOfTheDocumentsDay(poz, dsArticol->value(QStringLiteral("proc_tva")));
            // A start date given in the paste wins over the article's flag: the line then keeps
            // its own dates and takes the article's purchase accounts.
            if (dsArticol->value(QStringLiteral("da_nu_serviciu_anticipat")).toBool() && incep.isNull()) {
                // A service paid in advance is carried on 471 over the month
                // after the document's.
                poz.setValue(QStringLiteral("conts"), QStringLiteral("471"));
                poz.setValue(QStringLiteral("conta"), QStringLiteral("."));
                const QDate d = dataDoc.addDays(31);
                incep = QDate(d.year(), d.month(), 1);
                sf = QDate(d.year(), d.month(), d.daysInMonth()).addDays(-1);
            } else {
                poz.setValue(QStringLiteral("conts"), dsArticol->value(QStringLiteral("conts_cump")));
                poz.setValue(QStringLiteral("conta"), dsArticol->value(QStringLiteral("conta_cump")));
            }
            poz.setValue(QStringLiteral("data_incep"), incep);
            poz.setValue(QStringLiteral("data_sf"), sf);
            poz.setValue(QStringLiteral("tip_tratare_tva"), dsArticol->value(QStringLiteral("tip_tratare_tva")));
            const QString linia =
                withLine ? QStringLiteral("Linia=") + QString::number(n) + QStringLiteral(", err=") : QString();
            // Both kinds of failure become a UserError, so the button shows them in its plain
            // message box. In the newer window the text starts with the line, as in "Linia=3,
            // err=".
            try {
                poz.post();
            } catch (const db::DbError& e) {
                throw db::UserError(db::userMessage(linia, e));
            } catch (const db::UserError& e) {
                throw db::UserError(linia + e.message());
            }
        }
        // Reached only when every line has been posted; an exception before this point skips it.
        tx.commit();
    } catch (...) {
        // A bad number or date throws between append and post, which leaves a half-filled row in
        // edit. It has to be dropped before the dataset is closed.
        if (poz.isEditing())
            poz.cancel();
        // The rolled-back lines are gone from the database: show what it holds.
        poz.close();
        poz.open();
        // Called after the reopen, so the recalculation meets the restored positions and not the
        // lines that were undone.
        if (m_target.recalc)
            m_target.recalc();
        // The caller still gets the original error, after the positions are back in order.
        throw;
    }
    if (m_target.recalc)
        m_target.recalc();
    if (!m_older)
        ui::dialogs().information(QStringLiteral("S-au importat datele!"));
}

} // namespace yrk::importers
