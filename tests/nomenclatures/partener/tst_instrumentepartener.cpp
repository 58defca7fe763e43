// The small partner tools: the export of active partners with their bank
// accounts, the legal-person correction (rows done before a failure stay
// done) and the public-entity list with the budgetary marking.

#include "partenerfixture.h"

#include "core/globals.h"
#include "nomenclatures/partener/frmcorectaredanupersoanajuridica.h"
#include "nomenclatures/partener/frmentitatipublice.h"
#include "nomenclatures/partener/frmpartenerexportdate.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/gridmodel.h"
#include "platform/ui/form.h"
#include "platform/xlsx/reader.h"
#include "support/testmain.h"

#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace yrk;
using namespace yrk::nomenclatures::partener;

// Each tool is fetched by class name from the form registry and driven through its public methods,
// while the fixture answers the dialogs and records messages and shell calls. The database state
// and the default locale are set in init and undone in cleanup, around each test.
class TestInstrumentePartener : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void exportHasOneRowPerPartnerAndAccount();
    void exportToAMissingFolderIsReported();
    void correctionStopsAtTheFirstFailure();
    void publicEntitiesMarkBudgetaryPartners();
    void publicEntitiesWithoutADateShowNothing();

private:
    // The string picks the form and T is the type it is returned as, so the two must name the same
    // class.
    template <class T> T* ecran(const char* className)
    {
        return ui::FormRegistry::instance().get<T>(QString::fromLatin1(className));
    }
    test::PartenerFixture fx;
    // Shared by the export tests and removed with its contents when the test object is destroyed.
    QTemporaryDir m_dir;
};

void TestInstrumentePartener::init()
{
    // QLocale's default is process-wide and is used by every QLocale built without arguments later
    // on, so it is set before the forms are created and put back to C in cleanup.
    QLocale::setDefault(QLocale(QLocale::Romanian, QLocale::Romania));
    fx.setUp();
}

void TestInstrumentePartener::cleanup()
{
    fx.tearDown();
    QLocale::setDefault(QLocale::c());
}

void TestInstrumentePartener::exportHasOneRowPerPartnerAndAccount()
{
    auto* f = ecran<TfrmPartenerExportDate>("TfrmPartenerExportDate");
    // The name is given without an extension. The message and the file read back both end in
    // .xlsx, so the export adds it.
    const QString nume = m_dir.filePath(QStringLiteral("ExportClientiBanca"));
    fx.dialogs().answerFile(nume);
    f->exporta();
    QCOMPARE(fx.dialogs().messages(), QStringList{" Export reusit in " + nume + ".xlsx"});
    QCOMPARE(fx.dialogs().calls().first().filter, QStringLiteral("*.xlsx"));
    QVERIFY(fx.dialogs().calls().first().text.endsWith(QStringLiteral("ExportClientiBanca")));
    // The export has to close its dataset again when it is done.
    QVERIFY(!f->dsExport->isOpen());

    xlsx::Reader reader(nume + QStringLiteral(".xlsx"));
    const std::vector<QVariantList> rows = reader.readSheet(0);
    // Row 0 holds the column names. The columns needed are found by name, so adding others does
    // not break the test, except that moneda must stay last.
    const QVariantList header = rows.at(0);
    const int colPartener = header.indexOf(QStringLiteral("partener"));
    const int colCont = header.indexOf(QStringLiteral("cont_banca"));
    QVERIFY(colPartener >= 0 && colCont >= 0);
    QCOMPARE(header.last().toString(), QStringLiteral("moneda"));
    QStringList parteneri;
    QStringList conturiAlfa;
    for (size_t i = 1; i < rows.size(); ++i) {
        parteneri << rows[i].value(colPartener).toString();
        if (parteneri.last() == QLatin1String("ALFA DISTRIBUTIE SRL"))
            conturiAlfa << rows[i].value(colCont).toString();
    }
    // every partner but the discontinued one, ALFA once per account (three)
    QCOMPARE(parteneri.size(), fx.scalar("select count(*) from partener where not discontinued").toInt() + 2);
    // A partner with three accounts fills three rows, which is where the + 2 above comes from: one
    // row is already in the count of partners. This holds as long as ALFA is the only active
    // partner with more than one account.
    QCOMPARE(parteneri.count(QStringLiteral("ALFA DISTRIBUTIE SRL")), 3);
    QCOMPARE(parteneri.count(QStringLiteral("POPESCU ION")), 1);
    QVERIFY(!parteneri.contains(QStringLiteral("OMEGA VECHI SRL")));
    conturiAlfa.sort();
    QCOMPARE(conturiAlfa,
             (QStringList{"RO07RNCB0082044123450099", "RO45BTRLRONCRT0099887701", "RO45INGB0000999900112233"}));
    // A partner without an account must still appear, once and with a null account, and not drop
    // out of the join.
    for (size_t i = 1; i < rows.size(); ++i)
        if (rows[i].value(colPartener).toString() == QLatin1String("POPESCU ION"))
            QVERIFY(rows[i].value(colCont).isNull());
}

void TestInstrumentePartener::exportToAMissingFolderIsReported()
{
    auto* f = ecran<TfrmPartenerExportDate>("TfrmPartenerExportDate");
    // The folders nu/exista are never created, so the file cannot be written. The failure must
    // arrive as a message and not as an exception. Only its fixed parts are compared, since the
    // path and the reason vary.
    fx.dialogs().answerFile(m_dir.filePath(QStringLiteral("nu/exista/export")));
    f->exporta();
    QCOMPARE(fx.dialogs().messages().size(), 1);
    QVERIFY2(fx.dialogs().lastMessage().startsWith(QStringLiteral(" Eroare la export in xlsx ")),
             qPrintable(fx.dialogs().lastMessage()));
    QVERIFY(fx.dialogs().lastMessage().contains(QStringLiteral(" cu mesajul:  ")));

    fx.dialogs().clear();
    fx.dialogs().answerFile(QString()); // cancelled: nothing happens
    f->exporta();
    QCOMPARE(fx.dialogs().messages(), QStringList{});
}

void TestInstrumentePartener::correctionStopsAtTheFirstFailure()
{
    // Set before the form is shown, because the start of its period is taken from this date.
    core::gDataCoContabilitate = QDate(2024, 1, 1);
    // A, B and C carry personal codes but are marked as legal persons, which is what the tool
    // corrects. PERSOANA VECHE has the same fault and the same code as A, but was added in 2023,
    // before the period, so it must be neither listed nor changed.
    fx.exec(QStringLiteral(
        "insert into partener (partener, cod_cci, da_nu_persoana_juridica, data_ins) values "
        "('PERSOANA A', '1800101410013', true, '2024-02-01'), ('PERSOANA B', '2851215400124', true, '2024-02-02'), "
        "('PERSOANA C', '1960602400557', true, '2024-02-03'), ('PERSOANA VECHE', '1800101410013', true, "
        "'2023-02-03')"));
    // Makes the update of PERSOANA B fail inside the database. It fires on update only and is
    // created after the insert, so the rows themselves go in undisturbed.
    fx.database().connect()->execRaw(QStringLiteral(R"(
create function t_refuza_b() returns trigger language plpgsql as $$
begin
    if new.partener = 'PERSOANA B' then raise exception 'partener blocat'; end if;
    return new;
end $$;
create trigger refuza_b before update on partener for each row execute function t_refuza_b();)"));

    auto* f = ecran<TfrmCorectareDaNuPersoanaJuridica>("TfrmCorectareDaNuPersoanaJuridica");
    f->show();
    QCOMPARE(f->dataInceput()->date(), QDate(2024, 1, 1));
    QCOMPARE(f->dataSfarsit()->date(), QDate(2024, 3, 15));
    f->cauta();
    QCOMPARE(test::datasetColumn(*f->dsCorectiePJ, QStringLiteral("partener")),
             (QStringList{"PERSOANA A", "PERSOANA B", "PERSOANA C"}));

    grid::DataGrid* g = f->grid();
    // Select without Clear adds to the selection, so the loop ends with the three listed rows
    // selected.
    for (int p = 0; p < g->recordCount(); ++p)
        g->view()->selectionModel()->select(g->model()->index(p, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    fx.dialogs().answerQuestion(true);
    QString eroare;
    // The rows are taken in order: A is saved, B raises the error and C is never reached. A must
    // stay changed, so the rows cannot share one transaction that is rolled back.
    try {
        f->modifica();
    } catch (const db::UserError& e) {
        eroare = e.message();
    }
    QCOMPARE(fx.dialogs().messages(),
             (QStringList{"Sigur doriti updatarea da_nu_persoana_juridica la randurile selectate?",
                          "S-a updatat da_nu_persoana_juridica pentru partenerii selectati!"}));
    // The message names the partner that failed, followed by the text raised in the trigger.
    QCOMPARE(eroare, QStringLiteral("Eroare:  PERSOANA B: partener blocat"));
    QCOMPARE(fx.column(QStringLiteral("select partener || '|' || da_nu_persoana_juridica from partener "
                                      "where partener like 'PERSOANA %' order by partener")),
             (QStringList{"PERSOANA A|false", "PERSOANA B|true", "PERSOANA C|true", "PERSOANA VECHE|true"}));
    f->close();
}

void TestInstrumentePartener::publicEntitiesMarkBudgetaryPartners()
{
    fx.loadSql(QStringLiteral("db/gen/130_partener.sql"));
    fx.loadSql(QStringLiteral("db/gen/930_demo_partener.sql"));
    auto* f = ecran<TfrmEntitatiPublice>("TfrmEntitatiPublice");
    f->show();
    QCOMPARE(f->titlu()->text(), QStringLiteral("Entitati publice la data 15.01.2024"));
    // The codes are in text order, not numeric order: 4267117 is the smallest number but comes
    // last, because 42 sorts after 40.
    QCOMPARE(test::datasetColumn(*f->dsAnafEntitatiPublice, QStringLiteral("cif")),
             (QStringList{"32715062", "40112500", "4267117"}));
    // A code stored with "RO" is not the listed code.
    QCOMPARE(test::datasetColumn(*f->dsAnafEntitatiPublice, QStringLiteral("partener")),
             (QStringList{"", "ASOCIATIA PROPRIETARILOR BL. 12", ""}));

    f->actualizareBugetar();
    QCOMPARE(fx.dialogs().messages(), QStringList{"Partenerii au fost actualizati."});
    // Three codes are listed, but only 40112500 matches a stored partner exactly, so one partner
    // is marked.
    QCOMPARE(fx.column(QStringLiteral("select partener from partener where da_nu_bugetar order by partener")),
             QStringList{"ASOCIATIA PROPRIETARILOR BL. 12"});
    // The list must be read again after the update for the new mark to show. The entities without
    // a partner stay empty.
    QCOMPARE(test::datasetColumn(*f->dsAnafEntitatiPublice, QStringLiteral("da_nu_bugetar")),
             (QStringList{"", "t", ""}));

    f->deschideLista();
    QCOMPARE(fx.shell().calls().size(), 1);
    QVERIFY(fx.shell().calls().first().file.endsWith(
        QStringLiteral("/anaf/extranet/EXECUTIEBUGETARA/alte_rapoarte/alte_rapoarte2")));
    f->close();
}

void TestInstrumentePartener::publicEntitiesWithoutADateShowNothing()
{
    fx.loadSql(QStringLiteral("db/gen/130_partener.sql"));
    fx.loadSql(QStringLiteral("db/gen/930_demo_partener.sql"));
    // Done after the scripts are loaded, which would otherwise fill the dates again, and before
    // show, which builds the title from them.
    fx.exec(QStringLiteral("update anaf_entitati_publice set data_publicare = null"));
    auto* f = ecran<TfrmEntitatiPublice>("TfrmEntitatiPublice");
    f->show();
    QCOMPARE(f->titlu()->text(), QStringLiteral("Data publicare necompletata, contactati YRK."));
    // Without a publication date the list is not even opened, so the grid has to cope with a
    // closed dataset and report zero records.
    QVERIFY(!f->dsAnafEntitatiPublice->isOpen());
    QCOMPARE(f->grid()->recordCount(), 0);
    f->close();
}

YRK_TEST_MAIN(TestInstrumentePartener)
#include "tst_instrumentepartener.moc"
