// The editor's actions on the whole invoice: undoing a generation (asked
// first, all of it or nothing), the VAT documents, the VAT extraction and
// the VAT treatment of every position.

#include "support/testmain.h"
#include "toolsfixture.h"

#include <QTest>

using namespace yrk;
using test::ScriptedChooser;

// Each test starts from invoice G1 open in the editor, with three positions and links to two
// delivery notes. Questions and choosers are answered in advance, then the action is run by its
// name and checked in the database, in the messages and in the editor.
class TstDocumentActions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void undoGenerationWithoutLinks();
    void undoGenerationAsksFirst_data();
    void undoGenerationAsksFirst();
    void undoGenerationFailingChangesNothing();
    void vatDocuments_data();
    void vatDocuments();
    void vatExtractionOnce();
    void vatTreatmentOfEveryPosition_data();
    void vatTreatmentOfEveryPosition();

private:
    // Position number and article of G1 in a fixed order, so that an unchanged invoice gives the
    // same list.
    QStringList positions() { return m_fx.rows("select scv, articol from doc_poz where nr_doc = 'G1' order by scv"); }
    // The numbers of the documents G1 was generated from, read from its rows in doc_creare.
    QStringList links() { return m_fx.rows("select nr_doc_sursa from doc_creare where nr_doc = 'G1' order by 1"); }

    test::ToolsFixture m_fx;
};

void TstDocumentActions::initTestCase()
{
    test::registerAllForms();
    // The chooser of VAT treatments is replaced by a scripted one, so the action gets its code
    // without a window to click in.
    ScriptedChooser::install("TfrmTip_tratare_tva");
}

void TstDocumentActions::init()
{
    m_fx.startTools();
    // An invoice generated from two delivery notes, with a line typed after.
    m_fx.invoice("AV1", 100, {}, {}, QDate(2024, 3, 1));
    m_fx.invoice("AV2", 200, {}, {}, QDate(2024, 3, 2));
    // invoice() writes only the type FactFI, so the two notes are turned into AVZ_F afterwards,
    // before the links below name them by that type.
    m_fx.exec("update doc set tip_doc = 'AVZ_F' where nr_doc in ('AV1', 'AV2')");
    m_fx.invoice("G1", 1190, "val_mon_tva", "190");
    m_fx.exec(R"(
update doc set moneda = 'EUR', curs = 5 where nr_doc = 'G1';
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva, tip_tratare_tva) values
 ('2024-03-10', 'FactFI', 'G1', 1, 'Mouse Nordica fara fir', 'BUC', 2, 100, 19, 'N'),
 ('2024-03-10', 'FactFI', 'G1', 2, 'Cafea boabe Zarivo 1kg', 'KG', 3, 50, 19, null),
 ('2024-03-10', 'FactFI', 'G1', 3, 'Transport marfa intern', 'ORE', 1, 600, 19, null);
insert into doc_creare (data_doc, tip_doc, nr_doc, data_doc_sursa, tip_doc_sursa, nr_doc_sursa) values
 ('2024-03-10', 'FactFI', 'G1', '2024-03-01', 'AVZ_F', 'AV1'),
 ('2024-03-10', 'FactFI', 'G1', '2024-03-02', 'AVZ_F', 'AV2');
)");
    // Opened last, so that the editor loads the currency, rate, positions and links written above.
    m_fx.open("G1");
}

void TstDocumentActions::cleanup()
{
    m_fx.stop();
}

void TstDocumentActions::undoGenerationWithoutLinks()
{
    // The links go after the editor was opened, so the action can refuse only by looking at the
    // database when it runs.
    m_fx.exec("delete from doc_creare where nr_doc = 'G1'");
    m_fx.run("Anulare Generare Factura");
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Pozitiile acestei facturi nu au fost create prin generare!"});
    QCOMPARE(positions().size(), 3);
}

void TstDocumentActions::undoGenerationAsksFirst_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("No keeps everything") << false;
    QTest::newRow("Yes removes the links and every position") << true;
}

void TstDocumentActions::undoGenerationAsksFirst()
{
    QFETCH(bool, yes);
    // The answer has to be waiting before the action asks.
    m_fx.dialogs().answerQuestion(yes);
    m_fx.run("Anulare Generare Factura");
    // The question itself is recorded among the messages. It is the only one in both cases:
    // neither No nor a successful undo adds another.
    QCOMPARE(m_fx.dialogs().messages(),
             QStringList{"Se sterg legaturile cu documentele sursa si TOATE pozitiile facturii (si cele adaugate "
                         "manual). Continuati?"});
    if (!yes) {
        QCOMPARE(positions().size(), 3);
        QCOMPARE(links(), (QStringList{"AV1", "AV2"}));
        return;
    }
    QVERIFY(positions().isEmpty());
    QVERIFY(links().isEmpty());
    // the header stays, the editor shows it without positions
    QCOMPARE(m_fx.value("select count(*) from doc where nr_doc = 'G1'"), QStringLiteral("1"));
    QCOMPARE(m_fx.editor()->dsDocPoz->recordCount(), 0);
}

void TstDocumentActions::undoGenerationFailingChangesNothing()
{
    // the second statement fails: the first one must not stand either
    m_fx.exec(R"(
create function t_refuza() returns trigger language plpgsql as $$
begin raise exception 'pozitie blocata'; end $$;
create trigger t_refuza before delete on doc_poz for each row execute function t_refuza();
)");
    m_fx.dialogs().answerQuestion(true);
    m_fx.run("Anulare Generare Factura");
    // Two messages: the question, then the failure.
    QCOMPARE(m_fx.dialogs().messages().size(), 2);
    QVERIFY2(m_fx.dialogs().messages().last().startsWith("Anularea generarii nu s-a facut: "),
             qPrintable(m_fx.dialogs().messages().last()));
    // The text raised by the trigger reaches the user after the action's own opening words.
    QVERIFY(m_fx.dialogs().messages().last().contains("pozitie blocata"));
    QCOMPARE(positions().size(), 3);
    QCOMPARE(links(), (QStringList{"AV1", "AV2"}));
    // The editor too still shows the three positions, so it agrees with the database after the
    // failure.
    QCOMPARE(m_fx.editor()->dsDocPoz->recordCount(), 3);
}

void TstDocumentActions::vatDocuments_data()
{
    QTest::addColumn<QString>("moneda");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("documents");
    // The VAT document is in Lei: the header's VAT of 190 EUR at the rate of 5 gives 950. That
    // amount is both its value and its VAT.
    QTest::newRow("invoice in EUR") << "EUR"
                                    << QStringList{"S-a generat documentul pentru TVA G1-TVA",
                                                   "S-au anulat 1 documente pentru TVA",
                                                   "Nu s-a anulat nici un document"}
                                    << QStringList{"G1-TVA|Lei|950|950|TVA Valuta"};
    // An invoice in Lei gets no VAT document, so both cancellations find nothing either.
    QTest::newRow("invoice in Lei") << "Lei"
                                    << QStringList{"Nu s-a generat nici un document", "Nu s-a anulat nici un document",
                                                   "Nu s-a anulat nici un document"}
                                    << QStringList{};
}

void TstDocumentActions::vatDocuments()
{
    QFETCH(QString, moneda);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, documents);
    // Only the database row changes, the editor is not reopened: the currency that counts is the
    // one stored when the action runs.
    m_fx.exec("update doc set moneda = '" + moneda + "' where nr_doc = 'G1'");
    m_fx.run("Emitere documente pentru TVA");
    // The documents are found through their doc_creare link to G1 rather than by number, so the
    // link is checked along with the amounts.
    QCOMPARE(
        m_fx.rows("select d.nr_doc, d.moneda, d.val_mon, d.val_mon_tva, d.tip_doc_fel from doc d join doc_creare c "
                  "on c.data_doc = d.data_doc and c.tip_doc = d.tip_doc and c.nr_doc = d.nr_doc "
                  "where c.nr_doc_sursa = 'G1'"),
        documents);
    m_fx.run("Anulare documente emise pentru TVA");
    // The second run finds the document already gone and has to say so. That is the third message
    // of each data row.
    m_fx.run("Anulare documente emise pentru TVA");
    QCOMPARE(m_fx.dialogs().messages(), messages);
    QCOMPARE(m_fx.value("select count(*) from doc where nr_doc = 'G1-TVA'"), QStringLiteral("0"));
}

void TstDocumentActions::vatExtractionOnce()
{
    // A price with VAT included: at the position's 19%, 119 / 1.19 = 100 is what the extraction
    // must leave.
    m_fx.exec("update doc_poz set tip_tratare_tva = 'TVAInclus', pret = 119 where nr_doc = 'G1' and scv = 1");
    // Opened again so that the editor holds the changed position before the action runs.
    m_fx.open("G1");
    m_fx.run("Extragere TVA");
    QVERIFY2(m_fx.dialogs().messages().isEmpty(), qPrintable(m_fx.dialogs().messages().join('\n')));
    QCOMPARE(m_fx.value("select pret from doc_poz where nr_doc = 'G1' and scv = 1"), QStringLiteral("100"));
    // the editor shows the extraction at once and refuses a second one
    QVERIFY(!m_fx.editor()->dsDoc->value("data_extragere_tva").isNull());
    // Replaces the time of the extraction just made with a fixed one, which lets the message be
    // compared word for word. The hour is not shown in it.
    m_fx.exec("update doc set data_extragere_tva = '2021-02-03 14:00' where nr_doc = 'G1'");
    m_fx.open("G1");
    m_fx.run("Extragere TVA");
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"TVA extras deja la data 03.02.2021"});
    // A second extraction would have taken 100 down to about 84.03.
    QCOMPARE(m_fx.value("select pret from doc_poz where nr_doc = 'G1' and scv = 1"), QStringLiteral("100"));
}

void TstDocumentActions::vatTreatmentOfEveryPosition_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("treatments");
    QTest::addColumn<bool>("refused");
    QTest::newRow("a code") << "N9" << QStringList{"N9", "N9", "N9"} << false;
    // The code has 13 characters and the column takes 10. The positions keep what they had, N on
    // the first and null on the other two, so a refusal leaves none of them changed.
    QTest::newRow("a code the table refuses") << "COD_PREA_LUNG" << QStringList{"N", "<null>", "<null>"} << true;
}

void TstDocumentActions::vatTreatmentOfEveryPosition()
{
    QFETCH(QString, code);
    QFETCH(QStringList, treatments);
    QFETCH(bool, refused);
    // Set before the action runs, as the action asks the chooser for the code.
    ScriptedChooser::answer("TfrmTip_tratare_tva", QVariantMap{{"tip_tratare_tva", code}});
    m_fx.run("Completare TipTratareTVA");
    QCOMPARE(m_fx.rows("select tip_tratare_tva from doc_poz where nr_doc = 'G1' order by scv"), treatments);
    // "OK" only when the positions took the treatment; a refusal says why in
    // Romanian, never in the server's words
    const QStringList messages = m_fx.dialogs().messages();
    QCOMPARE(messages.size(), 1);
    if (refused)
        QCOMPARE(messages.first(), QStringLiteral("Textul este prea lung pentru campul in care se scrie: sunt admise "
                                                  "cel mult 10 caractere."));
    else
        QCOMPARE(messages.first(), QStringLiteral("OK"));
    // The editor's current position must agree with the database: N9 after the change, still N
    // after the refusal.
    QCOMPARE(m_fx.editor()->dsDocPoz->value("tip_tratare_tva").toString(), treatments.first().replace("<null>", ""));
}

YRK_TEST_MAIN(TstDocumentActions)
#include "tst_documentactions.moc"
