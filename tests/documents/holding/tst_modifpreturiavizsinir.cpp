// Prices of the group's invoices carried back to the supplier delivery notes
// of the open accounting month and to the goods receipts made from them.
#include "documents/holding/frmmodifpreturiavizsinir.h"
#include "holdingfixture.h"
#include "platform/ui/form.h"
#include "support/testmain.h"

#include <QPushButton>
#include <QTest>

using namespace yrk;
using namespace yrk::test;
using documents::holding::TfrmModifPreturiAvizSiNIR;

namespace {

// A note in euro of the open month and one of the month before, each with a
// receipt made from it and an invoice whose lines name the note's lines.
// The month before is closed once its rows are written.
const char* kNotes = R"(
insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, val_mon, val_mon_tva, val_mon_marfa)
select d, t, n, 'VORANO LOGISTIC SRL', m, c, 0, 0, 0
  from (values (date_trunc('month', current_date)::date, 'AVZ_F', 'AV1', 'EUR', 5.0),
               (date_trunc('month', current_date)::date, 'NIR', 'NR1', 'Lei', 1.0),
               (date_trunc('month', current_date)::date + 3, 'FactFI', 'FF1', 'EUR', 5.0),
               (date_trunc('month', current_date)::date - 1, 'AVZ_F', 'AV0', 'EUR', 5.0),
               (date_trunc('month', current_date)::date - 1, 'NIR', 'NR0', 'Lei', 1.0),
               (date_trunc('month', current_date)::date + 3, 'FactFI', 'FF0', 'EUR', 5.0)) v(d, t, n, m, c);
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, cant, pret, proc_tva,
                     data_doc_initial, tip_doc_initial, nr_doc_initial, scv_initial)
select d.data_doc, d.tip_doc, d.nr_doc, l.scv, 'Apa minerala Montebrun 0.5L', 10, l.pret, o_cota_tva(d.data_doc, 1),
       s.data_doc, s.tip_doc, s.nr_doc, case when s.nr_doc is not null then l.scv end
  from doc d
  join (values ('AV1', 1, 10.0), ('AV1', 2, 20.0), ('NR1', 1, 50.0), ('NR1', 2, 100.0), ('FF1', 1, 12.0),
               ('FF1', 2, 20.0), ('AV0', 1, 10.0), ('NR0', 1, 50.0), ('FF0', 1, 14.0)) l(nr, scv, pret)
    on l.nr = d.nr_doc
  left join doc s on s.tip_doc = 'AVZ_F' and s.nr_doc = case d.nr_doc when 'NR1' then 'AV1' when 'FF1' then 'AV1'
                                                                       when 'NR0' then 'AV0' when 'FF0' then 'AV0' end;
update aplicatie set data_co = date_trunc('month', current_date)::date where aplicatie = 'Contabilitate';
)";

} // namespace

// The tests press the form's button and read back the messages it showed and the rows it left.
// QTest runs init() before and cleanup() after each test function, also after a failed one, so a
// test loads the rows it needs itself.
class TstModifPreturiAvizSiNIR : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // press() looks the form up by name, so the forms are registered first. This runs again
        // before each test function, so the registration has to bear repeating.
        registerAllForms();
        m_f.start();
    }
    void cleanup() { m_f.stop(); }

    void carriesTheInvoicePricesOfTheOpenMonth();
    void nothingToChange();
    void serverRefusalChangesNothing();

private:
    // Gets the form by its registered name, shows it and clicks. The click is worked through
    // before click() returns, so the callers check messages and rows on the next line.
    void press()
    {
        auto* f =
            ui::FormRegistry::instance().get<TfrmModifPreturiAvizSiNIR>(QStringLiteral("TfrmModifPreturiAvizSiNIR"));
        f->show();
        f->btnModificaPreturile->click();
    }

    HoldingFixture m_f;
};

void TstModifPreturiAvizSiNIR::carriesTheInvoicePricesOfTheOpenMonth()
{
    m_f.exec(QString::fromLatin1(kNotes));
    press();
    QCOMPARE(m_f.dialogs().messages(), QStringList{"S-au modificat preturile pe 1 pozitii avize si 1 pozitii niruri"});
    // The receipt line in lei at the note's rate; the month before untouched.
    QCOMPARE(m_f.rows(QStringLiteral("select nr_doc, scv, pret, coalesce(pret_mon::text, '-') from doc_poz "
                                     "where nr_doc in ('AV0', 'AV1', 'NR0', 'NR1') order by nr_doc, scv")),
             (QStringList{"AV0|1|10|-", "AV1|1|12|-", "AV1|2|20|-", "NR0|1|50|-", "NR1|1|60|12", "NR1|2|100|-"}));
    // their VAT at the standard rate of the month's first day, the lines' rate
    const double rate =
        m_f.value(QStringLiteral("select o_cota_tva(date_trunc('month', current_date)::date, 1)")).toDouble();
    // Ten pieces a line: AV1 is 10 x 12 + 10 x 20 = 320 and NR1 is 10 x 60 + 10 x 100 = 1600. At a
    // rate of 19, for example, AV1 has 60.8 VAT and 380.8 in total. The script writes these
    // headers with 0, so the figures come from the run.
    QCOMPARE(m_f.rows(QStringLiteral("select nr_doc, val_mon_marfa, val_mon_tva, val_mon from doc "
                                     "where nr_doc in ('AV1', 'NR1') order by nr_doc")),
             (QStringList{QStringLiteral("AV1|320|%1|%2").arg(320 * rate / 100).arg(320 + 320 * rate / 100),
                          QStringLiteral("NR1|1600|%1|%2").arg(1600 * rate / 100).arg(1600 + 1600 * rate / 100)}));
    // Cleared so that the second press is judged by its own message. The prices agree by now, so
    // it counts no line.
    m_f.dialogs().clear();
    press();
    QCOMPARE(m_f.dialogs().messages(), QStringList{"S-au modificat preturile pe 0 pozitii avize si 0 pozitii niruri"});
}

void TstModifPreturiAvizSiNIR::nothingToChange()
{
    press();
    QCOMPARE(m_f.dialogs().messages(), QStringList{"S-au modificat preturile pe 0 pozitii avize si 0 pozitii niruri"});
}

void TstModifPreturiAvizSiNIR::serverRefusalChangesNothing()
{
    m_f.exec(QString::fromLatin1(kNotes));
    // The WHEN clause lets the update of the note's line through and stops that of the receipt's
    // line, so the refusal comes from the receipt alone.
    m_f.exec(QStringLiteral(R"(
create function refuz_nir() returns trigger language plpgsql as $$ begin raise exception 'NIR blocat'; end $$;
create trigger refuz_nir before update on doc_poz for each row when (new.tip_doc = 'NIR')
    execute function refuz_nir();
)"));
    press();
    QCOMPARE(m_f.dialogs().messages(), (QStringList{"NIR blocat", "Nu s-a modificat nici un pret!"}));
    // Still 10 and not 12: the note's new price must not stay when the receipt's is refused, so
    // both changes stand or fall together.
    QCOMPARE(m_f.value(QStringLiteral("select pret from doc_poz where nr_doc = 'AV1' and scv = 1")),
             QStringLiteral("10"));
}

YRK_TEST_MAIN(TstModifPreturiAvizSiNIR)
#include "tst_modifpreturiavizsinir.moc"
