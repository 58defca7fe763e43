// The publisher's royalties: author contracts as documents, each title's
// rights contract and authors, the period analyses, the server's
// calculations and the sales history, against the demo year 2018.

#include "addonsfixture.h"

#include "addons/frmcontractedrepturiautor.h"
#include "addons/frmcontractedrepturiautornou.h"
#include "addons/royaltyanalyses.h"
#include "analysisframe/gridprinter.h"
#include "core/frmmenufurnizor.h"
#include "core/globals.h"
#include "gridtools/frmgridstyle.h"
#include "nomenclatures/chooser.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/grid/datagrid.h"
#include "support/pdfgridprinting.h"
#include "support/screenshot.h"
#include "support/testmain.h"
#include "support/ui_doubles.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QQueue>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <atomic>
#include <thread>

using namespace yrk;
using namespace yrk::addons;

namespace {

// A chooser that answers from a queue: the row to return, or nothing for
// Cancel. Registered under the picker's class name for one test.
class Picker : public ui::Form, public nomenclatures::Chooser {
    Q_OBJECT
public:
    // Objects are created by the factory given to the registry, not by the tests. That is why the
    // answers and the logs are static and keyed by name instead of being members.
    explicit Picker(QString name) : m_name(std::move(name)) {}
    QString formName() const override { return m_name; }
    // Appends each context instead of keeping the last one, so a test can read what the first
    // opening received with value(0).
    void setChooserContext(const QVariantMap& context) override { contexts()[m_name] << context; }
    QVariantMap chosenRow() const override { return m_row; }

    // Answers are taken in the order they were queued, one per showing. An entry holding nothing
    // means Cancel, which differs from a row with empty values: that one is returned with Ok.
    static QHash<QString, QQueue<std::optional<QVariantMap>>>& answers()
    {
        static QHash<QString, QQueue<std::optional<QVariantMap>>> a;
        return a;
    }
    // Contexts received, per picker name and in order of arrival. A name never opened yields an
    // empty list, so tests read it with value(0) and get an empty map instead of an out-of-range
    // access.
    static QHash<QString, QList<QVariantMap>>& contexts()
    {
        static QHash<QString, QList<QVariantMap>> c;
        return c;
    }
    // Names in the order the pickers were shown, across all names. Tests compare it whole to prove
    // both which pickers opened and that no other one did.
    static QStringList& shown()
    {
        static QStringList s;
        return s;
    }
    // Registers the double and queues one answer. Calling it twice for the same name gives two
    // answers for two openings. The name is captured by value because the factory runs later,
    // after the caller's string may be gone.
    static void install(const QString& name, std::optional<QVariantMap> row)
    {
        ui::FormRegistry::instance().registerForm(name, [name] { return new Picker(name); });
        answers()[name].enqueue(std::move(row));
    }
    // Clears the queues and logs that would otherwise outlive a test, being static. Registrations
    // in the form registry are not undone here.
    static void reset()
    {
        answers().clear();
        contexts().clear();
        shown().clear();
    }

protected:
    void formShow() override
    {
        shown() << m_name;
        // A picker shown more often than it was prepared for answers Cancel instead of reading an
        // empty queue.
        const auto row = answers()[m_name].isEmpty() ? std::nullopt : answers()[m_name].dequeue();
        // On Cancel the row becomes an empty map, so nothing of an earlier choice can be read back
        // through chosenRow.
        m_row = row.value_or(QVariantMap());
        // The result is set from the event loop, after formShow has returned and the caller has
        // begun to wait. The timer is bound to this object, so it does not fire once the picker is
        // destroyed.
        QTimer::singleShot(0, this, [this, ok = row.has_value()] {
            setModalResult(ok ? ui::ModalResult::Ok : ui::ModalResult::Cancel);
        });
    }

private:
    QString m_name;
    QVariantMap m_row;
};

// Makes a null visible as "<null>", so expected rows can tell a missing value from an empty text
// or from 0.
QString text(const QVariant& v)
{
    return v.isNull() ? QStringLiteral("<null>") : v.toString();
}

// The dataset's rows, the fields joined by "|".
QStringList rows(db::Dataset* ds, const QStringList& fields)
{
    QStringList out;
    // Reads by row number and does not move the current row. Tests count on it: after comparing
    // the whole list they still check which row is current.
    for (int r = 0; r < ds->recordCount(); ++r) {
        QStringList v;
        for (const QString& f : fields)
            v << text(ds->valueAt(r, ds->field(f).index()));
        out << v.join(u'|');
    }
    return out;
}

// With YRK_SCREENSHOTS set, the analysis printed into a PDF there.
void keepPrint(analysisframe::AnalysisForm* f, const char* name)
{
    // Without the variable nothing is printed, so an ordinary run leaves no file and does not
    // click the print button.
    const QByteArray dir = qgetenv("YRK_SCREENSHOTS");
    if (dir.isEmpty())
        return;
    // Held in a named local so that it is still alive while the click below prints. As a temporary
    // it would end before the click.
    const test::PdfGridPrinting printing(QString::fromLocal8Bit(dir) + u'/' + QString::fromLatin1(name)
                                         + QStringLiteral(".pdf"));
    f->printButton->click();
}

// The resize comes before the picture and is not undone: the widget stays at 1280 by 800 for the
// rest of the test.
void keep(QWidget* w, const char* name)
{
    w->resize(1280, 800);
    test::keepScreenshot(w, QString::fromLatin1(name));
}

} // namespace

// Each test starts on 15 March 2019 with empty picker queues. Forms that propose "last year"
// therefore open on 2018, the year of the demo documents; tests about the proposals set their own
// day before showing the form.
class TstRoyalties : public QObject {
    Q_OBJECT
    test::AddonsFixture m_fx;

    // The base type is enough for the shared buttons and the period. A test that needs members of
    // a specific form names its type, and the registered name must belong to a form of that type.
    template <class T = analysisframe::AnalysisForm> T* form(const char* name)
    {
        return ui::FormRegistry::instance().get<T>(QString::fromLatin1(name));
    }
    // The contracts' form shown; searched, it shows the contracts of its period.
    TfrmContracteDrepturiAutor_Nou* contracts()
    {
        auto* f = form<TfrmContracteDrepturiAutor_Nou>("TfrmContracteDrepturiAutor_Nou");
        f->show();
        return f;
    }
    TfrmContracteDrepturiAutor_Nou* searchedContracts()
    {
        auto* f = contracts();
        f->searchImage->click();
        return f;
    }
    // Rows are joined by "|", while the columns are joined by whatever the SQL puts between them.
    // An expected text without "|" thus also says that there is one row.
    QString rowsOf(const QString& sql) { return m_fx.joined(sql); }
    // The time is fixed at ten in the morning; the tests depend on the date.
    void setToday(const QDate& d) { m_fx.clock().setNow(QDateTime(d, QTime(10, 0))); }

private slots:
    void init()
    {
        m_fx.setUp();
        // Needed before each data row as well as each test, because an answer that was queued and
        // not used would be taken by the next row's picker.
        Picker::reset();
        setToday(QDate(2019, 3, 15));
    }
    void cleanup() { m_fx.tearDown(); }

    void theRoyaltyEntriesOfTheMenuOpenTheirWindows()
    {
        // The ids must match the dispatch table character for character, including the trailing
        // space of the first one. Eleven matches are expected, so a missing or doubled entry
        // changes the count.
        const QStringList ids = {"Contracte Drepturi Autor ",
                                 "Contracte Drepturi Autor nou",
                                 "Contracte Drept Autor",
                                 "Istoric vanzari titluri pe autori",
                                 "Drepturi autori pe titluri la data",
                                 "Analiza Vanzari Contracte Drepturi Autor",
                                 "Analiza Drepturi Autor detaliat",
                                 "Analiza Vanzari Contracte Drepturi Autor (Nou)",
                                 "Analiza Contracte cu Termen Scadent in Perioada",
                                 "Analiza Contracte cu Tiraj Epuizat in Perioada",
                                 "Analiza Rest de Plata pe Autori"};
        int found = 0;
        for (const auto& e : core::TfrmMenuFurnizor::dispatchTable()) {
            if (!ids.contains(e.id))
                continue;
            ++found;
            for (const QString& name : e.create) {
                ui::Form* f = ui::FormRegistry::instance().get(name);
                QVERIFY2(f, qPrintable(e.id + QStringLiteral(": ") + name));
                // A form reports its own name, and that must be the name it was registered under,
                // since layouts and pickers are found by name.
                QCOMPARE(f->formName(), name);
            }
        }
        QCOMPARE(found, ids.size());
    }

    // ------------------------------------------------------------ contracts

    void contractsShowARowPerTitleAndWriteOnlyTheHeader()
    {
        auto* f = contracts();
        QCOMPARE(f->periodStart(), QDate(2018, 1, 1));
        QCOMPARE(f->periodEnd(), QDate(2018, 12, 31));
        QVERIFY(!f->dsDoc->isOpen()); // nothing before the search
        f->searchImage->click();
        // One row per title and not per contract: CDA-2 covers two titles and appears twice with
        // the same author.
        QCOMPARE(rows(f->dsDoc, {"nr_doc", "autor", "articol", "data_aparitie"}),
                 (QStringList{"CDA-1|POPESCU ION|Carte Nopti de Iarna|2018-02-10",
                              "CDA-2|VASILESCU ANA|Carte Nopti de Iarna|2018-02-10",
                              "CDA-2|VASILESCU ANA|Carte Ecouri|2018-03-05"}));

        // A new contract: the program's columns, the author from the picker.
        Picker::install("TfrmPartener", QVariantMap{{"partener", "POPESCU ION"}});
        f->dsDoc->append();
        f->dsDoc->setValue("data_doc", QDate(2018, 6, 1));
        f->dsDoc->setValue("nr_doc", "CDA-3");
        f->dsDoc->setValue("moneda", "Lei");
        f->alegeAutor();
        // The picker is told where it was opened from; the context is the form's way of asking for
        // suppliers in the general partner list.
        QCOMPARE(Picker::contexts()["TfrmPartener"].value(0).value("lblSourceForm").toString(),
                 QStringLiteral("furnizor"));
        f->dsDoc->post();
        // The test sets just the date, number, currency and author. Document type, its kind,
        // operator, issuer and workplace in this result were filled in by the form when the row
        // was posted.
        QCOMPARE(rowsOf("select tip_doc || ' ' || tip_doc_fel || ' ' || partener || ' ' || operator || ' ' || emitent "
                        "|| ' ' || eu_punct_lucru from doc where nr_doc = 'CDA-3'"),
                 QStringLiteral("Contr_F AUTOR POPESCU ION YRK YRK Sediu Bucuresti"));
        // Without titles a contract still shows, once.
        f->searchImage->click();
        QCOMPARE(rows(f->dsDoc, {"nr_doc", "articol"}).last(), QStringLiteral("CDA-3|<null>"));

        // A required column left empty is refused and nothing is written.
        f->dsDoc->append();
        f->dsDoc->setValue("data_doc", QDate(2018, 7, 1));
        f->dsDoc->setValue("nr_doc", "CDA-4");
        // This row has neither a currency nor an author. The refusal comes as an exception from
        // post, and the count that follows confirms that no partial header was stored.
        QVERIFY_THROWS_EXCEPTION(std::exception, f->dsDoc->post());
        QCOMPARE(rowsOf("select count(*) from doc where nr_doc = 'CDA-4'"), QStringLiteral("0"));
        // After a refused post the dataset is still editing; cancel drops the row so the form is
        // left without unsaved changes.
        f->dsDoc->cancel();
        keep(f, "contracte_drepturi_autor");
    }

    // A header edit made on one title's row shows on the contract's other
    // title rows at once; the edited row stays current.
    void aHeaderEditShowsOnEveryTitleRowOfTheContract()
    {
        auto* f = searchedContracts();
        // Located by number and title together, because the number alone matches two rows and
        // would stop on the first one.
        QVERIFY(f->dsDoc->locate(QStringList{"nr_doc", "articol"}, QVariantList{"CDA-2", "Carte Ecouri"}));
        f->dsDoc->edit();
        f->dsDoc->setValue("obs_txt", "Act aditional 1");
        f->dsDoc->setValue("data_pvr", QDate(2018, 4, 2));
        // Neither a search nor closing drops what is typed and not saved.
        m_fx.dialogs().clear();
        // The refused search and the refused close each report the same message, hence the list of
        // two below. Neither may leave the edit state or lose the typed text.
        f->searchImage->click();
        QVERIFY(!f->close());
        QCOMPARE(m_fx.dialogs().messages(),
                 QStringList(2, QStringLiteral("Exista modificari nesalvate: salvati-le sau anulati-le intai.")));
        QVERIFY(f->dsDoc->isEditing());
        QCOMPARE(f->dsDoc->value("obs_txt").toString(), QStringLiteral("Act aditional 1"));
        f->dsDoc->post();
        // CDA-1 keeps its values, while both rows of CDA-2 show the new note and date although
        // just the "Carte Ecouri" row was edited and no search followed.
        QCOMPARE(rows(f->dsDoc, {"nr_doc", "articol", "obs_txt", "data_pvr"}),
                 (QStringList{"CDA-1|Carte Nopti de Iarna|<null>|2018-01-16",
                              "CDA-2|Carte Nopti de Iarna|Act aditional 1|2018-04-02",
                              "CDA-2|Carte Ecouri|Act aditional 1|2018-04-02"}));
        // Refreshing the sibling rows must not move the clerk: the current row is still the title
        // on which the edit was made, not the first row of the contract.
        QCOMPARE(f->dsDoc->value("articol").toString(), QStringLiteral("Carte Ecouri"));
        // The two title rows share one header in doc, so a single row comes back. A second one
        // would appear after a "|".
        QCOMPARE(rowsOf("select obs_txt || ' ' || data_pvr from doc where nr_doc = 'CDA-2'"),
                 QStringLiteral("Act aditional 1 2018-04-02"));
    }

    void aLineAfterADeleteTakesTheNumberAfterTheGreatest()
    {
        auto* f = searchedContracts();
        QVERIFY(f->dsDoc->locate("nr_doc", "CDA-2"));
        // The lines follow the current contract: locating CDA-2 is enough for dsDocPoz to hold its
        // two lines.
        QCOMPARE(rows(f->dsDocPoz, {"scv"}), (QStringList{"1", "2"}));
        f->dsDocPoz->first();
        f->dsDocPoz->deleteRecord();
        f->dsDocPoz->append();
        QCOMPARE(f->dsDocPoz->value("scv").toInt(), 3); // the count + 1 would be 2, still in use

        // The article's empty columns leave the line's own.
        Picker::install("TfrmArticol", QVariantMap{{"articol", "Carte Fara Autor"},
                                                   {"proc_tva", QVariant()},
                                                   {"um", "BUC"},
                                                   {"pret_vanz_lei", QVariant()}});
        // Set before the article is picked, so the checks after it can show that the picker's null
        // VAT and null price did not overwrite 9 and 100.
        f->dsDocPoz->setValue("proc_tva", 9);
        f->dsDocPoz->setValue("pret", 100);
        f->alegeArticol();
        QCOMPARE(f->dsDocPoz->value("articol").toString(), QStringLiteral("Carte Fara Autor"));
        QCOMPARE(f->dsDocPoz->value("proc_tva").toDouble(), 9.0);
        QCOMPARE(f->dsDocPoz->value("pret").toDouble(), 100.0);
        // The print run only through its picker; the order code is typed.
        Picker::install("TfrmComenziInterneTipografie", QVariantMap{{"com_int", "TIP-X"}, {"tiraj", 1200}});
        // Takes the run of 1200 from the chosen row. The stored line further down shows 1200 with
        // the typed TIP-2018-01, so the TIP-X of the picker does not remain on the line.
        f->alegeTiraj();
        f->dsDocPoz->setValue("comanda_tipar", "TIP-2018-01");
        f->dsDocPoz->setValue("avans_platit_initial", 150);
        f->dsDocPoz->setValue("autor_drept_pe_carte", 99);
        f->dsDocPoz->setValue("procent_autor_din_net", 7);
        f->dsDocPoz->setValue("proc_deducere_editor", 15);
        f->dsDocPoz->post();
        // Read again: the cover price and the code come from the server.
        QCOMPARE(rows(f->dsDocPoz, {"scv", "cod_art", "pret_coperta", "tiraj_comanda_tipar"}),
                 (QStringList{"2|CDA102|31.5|500", "3|CDA103|109|1200"}));
        QCOMPARE(rowsOf("select concat_ws(' ', scv, articol, com_int, cant, pret, proc_tva, comision_furnizor, "
                        "bvc_val_trim1, proc_vinzator_init, penalizare, um) from doc_poz "
                        "where nr_doc = 'CDA-2' and tip_doc = 'Contr_F' order by scv"),
                 QStringLiteral("2 Carte Ecouri 500 30 5 0 1500 0 25 BUC|"
                                "3 Carte Fara Autor TIP-2018-01 1200 100 9 150 99 7 15 BUC"));
    }

    // The print run is entered on screen through its picker alone: its cell
    // takes no typing, its "..." (a click on the cell's button or Ctrl+Enter)
    // opens the print orders; the run chosen is the line's quantity and the
    // rights position counts it. A picker closed without a choice, or an
    // order of no print run, leaves the line as it was, the latter said.
    void thePrintRunThroughItsPickerOnScreen_data()
    {
        QTest::addColumn<bool>("byClick");
        QTest::addColumn<QVariant>("tiraj"); // invalid: the picker closed with Esc
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("Ctrl+Enter, 1200") << false << QVariant(1200) << "1200" << QStringList{};
        QTest::newRow("a click on the button, 750") << true << QVariant(750) << "750" << QStringList{};
        QTest::newRow("closed with Esc") << false << QVariant() << "500" << QStringList{};
        // A run of 0 or less is refused with a message naming the order and its run, unlike Esc,
        // which leaves the line alone silently.
        QTest::newRow("no print run")
            << false << QVariant(0) << "500"
            << QStringList{"Comanda de tipar TIP-X are tirajul 0: alegeti o comanda cu tiraj mai mare decat 0."};
        QTest::newRow("a negative print run")
            << true << QVariant(-5) << "500"
            << QStringList{"Comanda de tipar TIP-X are tirajul -5: alegeti o comanda cu tiraj mai mare decat 0."};
    }

    void thePrintRunThroughItsPickerOnScreen()
    {
        QFETCH(bool, byClick);
        QFETCH(QVariant, tiraj);
        auto* f = contracts();
        // The test sends real mouse and key events and relies on cell geometry, so the window has
        // to be on screen before it goes on.
        QVERIFY(QTest::qWaitForWindowExposed(f));
        f->searchImage->click();
        QVERIFY(f->dsDoc->locate("nr_doc", "CDA-2"));
        QVERIFY(f->dsDocPoz->locate("scv", 2));
        grid::DataGrid* g = f->cxGrid1;
        const int column = g->columnOfField("tiraj_comanda_tipar");
        QVERIFY(column >= 0);
        // The dataset's position is translated into a model index by the grid; with grouping or
        // sorting a plain row number need not be the same thing.
        const QModelIndex cell = g->model()->indexOfPosition(g->currentPosition(), column);
        QVERIFY(!(cell.flags() & Qt::ItemIsEditable)); // nothing typed there
        QTreeView* v = g->view();
        v->setFocus();
        v->setCurrentIndex(cell);
        // The click below is computed from the cell's rectangle in the viewport, which is usable
        // just when the cell is scrolled into view.
        v->scrollTo(cell);
        Picker::install("TfrmComenziInterneTipografie",
                        tiraj.isValid() ? std::optional(QVariantMap{{"com_int", "TIP-X"}, {"tiraj", tiraj}})
                                        : std::nullopt);
        m_fx.dialogs().clear();
        if (byClick) {
            const QRect r = v->visualRect(cell);
            // Three pixels inside the right edge is where the cell's "..." button is expected. The
            // coordinates belong to the viewport, so the event is sent there and not to the tree
            // view.
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, QPoint(r.right() - 3, r.center().y()));
        } else {
            QTest::keyClick(v, Qt::Key_Return, Qt::ControlModifier);
        }
        // Waits with a retry because the picker may open and answer only when the event loop runs.
        QTRY_COMPARE(Picker::shown(), QStringList{"TfrmComenziInterneTipografie"});
        QFETCH(QStringList, messages);
        QTRY_COMPARE(m_fx.dialogs().messages(), messages);
        // A picked run leaves the line in edit mode for the clerk to save. After Esc or a refused
        // run there may be nothing to post, so the post depends on the state.
        if (f->dsDocPoz->isEditing())
            f->dsDocPoz->post();
        QTEST(rowsOf("select cant from doc_poz where nr_doc = 'CDA-2' and tip_doc = 'Contr_F' and scv = 2"), "stored");
        // the rights position of the line counts the run stored
        m_fx.exec("select o_calcul_drepturi_autor_carte()");
        QTEST(rowsOf("select tiraj from acontr_autor where nr_contract = 'CDA-2' and scv = 2"), "stored");
    }

    // The print orders' own picker, opened from the cell and closed with
    // Escape: the line keeps its print run, nothing is written.
    void thePrintRunsPickerClosedWithEscape()
    {
        // Registers the real form under the name, in place of any double, so this test goes
        // through the actual window and its key handling.
        ui::FormRegistry::instance().registerForm(QStringLiteral("TfrmComenziInterneTipografie"),
                                                  [] { return new TfrmComenziInterneTipografie; });
        auto* f = contracts();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        f->searchImage->click();
        QVERIFY(f->dsDoc->locate("nr_doc", "CDA-2"));
        QVERIFY(f->dsDocPoz->locate("scv", 2));
        grid::DataGrid* g = f->cxGrid1;
        QTreeView* v = g->view();
        v->setFocus();
        v->setCurrentIndex(g->model()->indexOfPosition(g->currentPosition(), g->columnOfField("tiraj_comanda_tipar")));
        // the picker's wait is a loop of its own: the Escape comes from a
        // timer that finds it shown
        QString shown;
        QTimer poll;
        poll.setInterval(20);
        // Each tick returns at once until a visible modal window exists. It then stops itself
        // before sending the key, so Escape is sent once and not again to whatever has the focus
        // later.
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget* picker = QApplication::activeModalWidget();
            if (!picker || !picker->isVisible())
                return;
            poll.stop();
            shown = picker->objectName();
            QWidget* keys = QApplication::focusWidget();
            // The key goes to the focused widget when that lies inside the picker, as a user's key
            // would, and otherwise to the picker itself, as when no widget has the focus yet.
            QTest::keyClick(keys && picker->isAncestorOf(keys) ? keys : picker, Qt::Key_Escape);
        });
        // Has to run before the key that opens the picker, because that call may not return until
        // the picker is closed.
        poll.start();
        m_fx.dialogs().clear();
        QTest::keyClick(v, Qt::Key_Return, Qt::ControlModifier);
        QTRY_COMPARE(shown, QStringLiteral("frmComenziInterneTipografie"));
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(m_fx.dialogs().messages(), QStringList());
        // Browse means the line was never put into edit mode; the database check alone would not
        // notice an edit begun and left open.
        QCOMPARE(f->dsDocPoz->state(), db::Dataset::Browse);
        QCOMPARE(rowsOf("select cant from doc_poz where nr_doc = 'CDA-2' and tip_doc = 'Contr_F' and scv = 2"),
                 QStringLiteral("500"));
    }

    // A title's age since it appeared reads in Romanian in the contracts'
    // grid, as the clerk sees it.
    void theAgeOfATitleInRomanian()
    {
        auto* f = searchedContracts();
        grid::DataGrid* g = f->cxGrid2;
        const int column = g->columnOfField("ani_aparitie");
        QVERIFY(column >= 0);
        // Accepts a run of number and unit pairs, such as "1 an 2 luni 20 de zile", with "de"
        // optional before the unit. English units such as "1 year 2 mons" do not match.
        static const QRegularExpression romanian(QStringLiteral("^(\\d+ (de )?(an|ani|luna|luni|zi|zile) ?)+$"));
        int shown = 0;
        for (int r = 0; r < g->view()->model()->rowCount(); ++r) {
            const QString text = g->view()->model()->index(r, column).data().toString();
            if (text.isEmpty())
                continue;
            // Titles without an age are skipped, so the count is needed: with no age shown at all
            // the loop would check nothing and still pass.
            ++shown;
            QVERIFY2(romanian.match(text).hasMatch(), qPrintable(text));
        }
        QVERIFY(shown > 0);
    }

    void theCurrencyAndItsRate_data()
    {
        QTest::addColumn<QVariant>("currency"); // invalid: the currency picker cancelled
        QTest::addColumn<QVariant>("rate");     // invalid: the rate picker cancelled; null: no rate
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("pickers");
        QTest::addColumn<QStringList>("messages");
        const QStringList both{"TfrmMoneda", "TfrmMonedaCurs"};
        QTest::newRow("Lei: rate 1, no rate picker")
            << QVariant("Lei") << QVariant() << "Lei|1" << QStringList{"TfrmMoneda"} << QStringList{};
        QTest::newRow("EUR at its rate") << QVariant("EUR") << QVariant(4.9771) << "EUR|4.9771" << both
                                         << QStringList{};
        // A typed null stands for a picker that returned a row without a rate. It is different
        // from the next row, where the text "cancel" marks a picker closed without a choice.
        QTest::newRow("no rate: the currency and the rate stay, the user is told")
            << QVariant("EUR") << QVariant(QMetaType(QMetaType::Double)) << "USD|4.5" << both
            << QStringList{"Completati cursul valutar al monedei la data documentului!"};
        QTest::newRow("rate picker closed: nothing changes")
            << QVariant("EUR") << QVariant(QStringLiteral("cancel")) << "USD|4.5" << both << QStringList{};
        QTest::newRow("currency picker closed: nothing changes")
            << QVariant() << QVariant() << "USD|4.5" << QStringList{"TfrmMoneda"} << QStringList{};
    }

    void theCurrencyAndItsRate()
    {
        QFETCH(QVariant, currency);
        QFETCH(QVariant, rate);
        // Starts from USD at 4.5, values that none of the pickers offers, so an expected "USD|4.5"
        // really means unchanged. A form that changed the currency before it had a rate would be
        // caught.
        m_fx.exec("update doc set moneda = 'USD', curs = 4.5 where nr_doc = 'CDA-1' and tip_doc = 'Contr_F'");
        Picker::install("TfrmMoneda",
                        currency.isValid() ? std::optional(QVariantMap{{"moneda", currency}}) : std::nullopt);
        // Only the text marker leads to Cancel. In the rows where no rate picker is expected an
        // answer is queued all the same; the list of shown pickers proves that it was not used.
        if (rate.typeId() == QMetaType::QString)
            Picker::install("TfrmMonedaCurs", std::nullopt);
        else
            Picker::install("TfrmMonedaCurs", QVariantMap{{"curs_bnr", rate}});
        auto* f = searchedContracts();
        QVERIFY(f->dsDoc->locate("nr_doc", "CDA-1"));
        f->alegeMoneda();
        QTEST(Picker::shown(), "pickers");
        QTEST(m_fx.dialogs().messages(), "messages");
        // The rate is asked for the contract's own date, 15 January 2018, and not for today, which
        // is 15 March 2019 here.
        if (Picker::shown().size() > 1)
            QCOMPARE(Picker::contexts()["TfrmMonedaCurs"].value(0).value("data_curs").toDate(), QDate(2018, 1, 15));
        QTEST(f->dsDoc->value("moneda").toString() + u'|' + QString::number(f->dsDoc->value("curs").toDouble()),
              "after");
    }

    void thePrintRunPickerListsEveryOrderOnce()
    {
        auto* p = form<TfrmComenziInterneTipografie>("TfrmComenziInterneTipografie");
        p->show();
        const QStringList all = test::gridColumn(p->grid(), "com_int");
        QVERIFY(all.contains("TIP-2018-01"));
        // The comparison with the whole ordered table shows that no order is missing, doubled or
        // out of order.
        QCOMPARE(all, m_fx.column("select com_int from com_int_tipografie order by com_int"));
        p->close();
        m_fx.exec("insert into com_int_tipografie (articol, com_int, tiraj) values ('Carte Ecouri', 'TIP-NOU', 10)");
        p->show();
        // The new order is in the table, yet the reopened picker shows the earlier list: closing
        // and showing it again does not read the orders a second time.
        QCOMPARE(test::gridColumn(p->grid(), "com_int"), all); // not read again
    }

    // ------------------------------------------------------------ titles

    void titlesShowTheirContractFigures_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("carte");
        QTest::addColumn<QString>("expected"); // aparitie|valabilitate|%Total|autori|tiraj
        // Three years are counted as 3 x 365 = 1095 days. 2020 has a 29 February, so from 5
        // February 2018 the term ends on 4 February 2021, one day before the calendar anniversary.
        QTest::newRow("earliest print note, 3 years") << ""
                                                      << "Carte Nopti de Iarna"
                                                      << "2018-02-05|2021-02-04|100|POPESCU ION; VASILESCU ANA|2000";
        // 5 x 365 = 1825 days from 1 March 2018 end on 28 February 2023; the calendar would give 1
        // March.
        QTest::newRow("no years: 5 x 365 days") << ""
                                                << "Carte Ecouri"
                                                << "2018-03-01|2023-02-28|100|VASILESCU ANA|500";
        QTest::newRow("no print note: its own date, no authors") << ""
                                                                 << "Carte Fara Autor"
                                                                 << "2018-04-01|2023-03-31|<null>|<null>|<null>";
        // The sum is rounded, not its parts: 33.3 + 33.3 = 66.6 shows as 67, whereas rounding each
        // share first would give 66.
        QTest::newRow("33.3 + 33.3 shows 67")
            << "insert into articol_autor_carte (articol, autor_carte, regula_calcul, proc_drept_autor_pret_net, "
               "moneda) values ('Carte Fara Autor', 'POPESCU ION', 'PRET_NET', 33.3, 'Lei'), "
               "('Carte Fara Autor', 'VASILESCU ANA', 'PRET_NET', 33.3, 'Lei')"
            << "Carte Fara Autor"
            << "2018-04-01|2023-03-31|67|POPESCU ION; VASILESCU ANA|<null>";
    }

    void titlesShowTheirContractFigures()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, carte);
        if (!fixture.isEmpty())
            m_fx.exec(fixture);
        auto* f = form<TfrmContracteDrepturiAutorNou>("TfrmContracteDrepturiAutorNou");
        f->show();
        QVERIFY(f->dsDoc->locate("carte", carte));
        QStringList v;
        // The order of these fields must stay that of the expected text in the data function,
        // since the values are compared as one joined string.
        for (const char* c :
             {"data_aparitie", "data_valabilitate_contract_drept_autor", "total_procent", "autori_carte_str", "tiraj"})
            v << text(f->dsDoc->value(QString::fromLatin1(c)));
        QTEST(v.join(u'|'), "expected");
        // The dates per title are kept in a table of their own, filled by the time the form is
        // shown. This looks at the table itself, apart from what the form displays.
        QCOMPARE(rowsOf("select art_np || ' ' || data_aparitie_np from contract_da_data_aparitie "
                        "where art_np like 'Carte N%' or art_np = 'Carte Ecouri' order by data_aparitie_np"),
                 QStringLiteral("Carte Nopti de Iarna 2018-02-05|Carte Ecouri 2018-03-01"));
        keep(f, "contracte_drepturi_autor_titluri");
    }

    void aChangedContractStampsTheIssuerAndPercentagesReachTheTitleAtOnce()
    {
        // The issuer stamped on the title comes from this global. It is set to a name that differs
        // from the demo issuer, so the stamp can be told apart.
        core::gEmitent = QStringLiteral("ION POP");
        auto* f = form<TfrmContracteDrepturiAutorNou>("TfrmContracteDrepturiAutorNou");
        f->show();
        QVERIFY(f->dsDoc->locate("carte", "Carte Ecouri"));
        f->dsDoc->setValue("nr_contract_drept_autor", "DA-102/B");
        QVERIFY(!f->dsDoc->isEditing()); // saved without a post of its own
        QCOMPARE(rowsOf("select nr_contract_drept_autor || ' ' || emitent_contract_drept_autor from articol "
                        "where articol = 'Carte Ecouri'"),
                 QStringLiteral("DA-102/B ION POP"));

        // A percentage behaves differently from the contract number above: the value is written to
        // the title at once, but the dataset row stays in edit mode.
        f->dsDoc->setValue("procent_drept_autor_carte", 12.5);
        QVERIFY(f->dsDoc->isEditing());
        QCOMPARE(rowsOf("select procent_drept_autor_carte from articol where articol = 'Carte Ecouri'"),
                 QStringLiteral("12.5"));
        f->dsDoc->cancel(); // the title row is not posted: the percentage stays written
        QCOMPARE(rowsOf("select procent_drept_autor_carte from articol where articol = 'Carte Ecouri'"),
                 QStringLiteral("12.5"));

        // Both percentages are required: emptied, nothing reaches the title,
        // and the row's post refuses it.
        const QString before = rowsOf("select procent_drept_autor_carte || ' ' || procent_deducere_editor from articol "
                                      "where articol = 'Carte Ecouri'");
        // Each field is emptied by itself and cancelled, so the second one starts from an
        // unchanged row and its refusal cannot be due to the first.
        for (const char* field : {"procent_drept_autor_carte", "procent_deducere_editor"}) {
            f->dsDoc->setValue(field, QVariant());
            QCOMPARE(rowsOf("select procent_drept_autor_carte || ' ' || procent_deducere_editor from articol "
                            "where articol = 'Carte Ecouri'"),
                     before);
            QVERIFY_THROWS_EXCEPTION(std::exception, f->dsDoc->post());
            f->dsDoc->cancel();
        }
        QCOMPARE(rowsOf("select procent_drept_autor_carte || ' ' || procent_deducere_editor from articol "
                        "where articol = 'Carte Ecouri'"),
                 before);

        // A new author belongs to the current title; the rule from its picker.
        Picker::install("TfrmPartener", QVariantMap{{"partener", "POPESCU ION"}});
        Picker::install("TfrmDrepturiAutorRegCalcul", QVariantMap{{"regula_calcul", "PRET_NET"}});
        Picker::install("TfrmMoneda", QVariantMap{{"moneda", "EUR"}});
        // The test never sets the title on the new author row. The row found under "Carte Ecouri"
        // afterwards shows that it was tied to the current title.
        f->dsDocPoz->append();
        f->alegeAutor();
        f->alegeRegula();
        f->alegeMoneda();
        // The three picks happen in the order of the calls, each opening its own picker once.
        QCOMPARE(Picker::shown(), (QStringList{"TfrmPartener", "TfrmDrepturiAutorRegCalcul", "TfrmMoneda"}));
        f->dsDocPoz->post();
        QCOMPARE(rowsOf("select autor_carte || ' ' || regula_calcul || ' ' || moneda from articol_autor_carte "
                        "where articol = 'Carte Ecouri' order by autor_carte"),
                 QStringLiteral("POPESCU ION PRET_NET EUR|VASILESCU ANA SUMA_FIXA Lei"));
    }

    void updateIstoricReloadsTheTitleAndSaysSoOnlyWhenItDid()
    {
        auto* f = form<TfrmContracteDrepturiAutorNou>("TfrmContracteDrepturiAutorNou");
        f->show();
        QVERIFY(f->dsDoc->locate("carte", "Carte Nopti de Iarna"));
        f->cxButton1->click();
        QCOMPARE(m_fx.dialogs().messages(), QStringList{"Update efectuat"});
        // three sale lines, each once per author
        QCOMPARE(rowsOf("select count(*) from ist_vanzari_articol_autor_carte h join doc_poz p using "
                        "(data_doc, tip_doc, nr_doc, scv) where p.articol = 'Carte Nopti de Iarna'"),
                 QStringLiteral("6"));

        m_fx.dialogs().clear();
        // Renaming the server function makes the next call fail while the rest of the database
        // stays usable. The form then reports the error and must not add its success message.
        m_fx.exec("alter function o_uj_update_ist_vanzari_carte(text) rename to o_uj_update_ist_vanzari_carte_x");
        f->cxButton1->click();
        QCOMPARE(m_fx.dialogs().messages().size(), 1);
        QVERIFY(!m_fx.dialogs().messages().contains("Update efectuat"));
    }

    // Two clerks open the title editor together: neither finds the table
    // gone, neither fails, and it stays the same table.
    void twoConnectionsRebuildThePublicationDatesTogether()
    {
        // The table has to exist before the threads start, for its oid to be read and for the
        // watcher not to count a missing table as an error.
        refaDataAparitie(*m_fx.database().connect()); // a first clerk filled it
        // The oid identifies the table itself: dropping and creating it again under the same name
        // would give another one, even with identical rows.
        const QString oid = rowsOf("select 'contract_da_data_aparitie'::regclass::oid");
        std::atomic<int> errors{0};
        std::atomic<bool> done{false};
        auto clerk = [&] {
            // Each thread opens its own connection, since the point is two sessions working on the
            // table at the same time.
            auto conn = m_fx.database().connect();
            for (int i = 0; i < 25; ++i) {
                // An exception leaving a thread function would end the whole program, so it is
                // counted here and compared after the join.
                try {
                    refaDataAparitie(*conn);
                } catch (...) {
                    ++errors;
                }
            }
        };
        std::thread a(clerk), b(clerk);
        int emptyReads = 0;
        auto reader = m_fx.database().connect();
        // Reads continuously on a third connection while the clerks rebuild. A count of 0 would
        // mean that another session could see the table between emptying and filling.
        std::thread watch([&] {
            while (!done) {
                try {
                    if (reader->scalar(QStringLiteral("select count(*) from contract_da_data_aparitie")).toInt() == 0)
                        ++emptyReads;
                } catch (...) {
                    ++errors;
                }
            }
        });
        // The clerks are joined before done is set, so the watcher covers their whole work. The
        // comparisons come after the three joins because a failing one returns from the function,
        // and a thread still joinable then would end the program.
        a.join();
        b.join();
        done = true;
        watch.join();
        QCOMPARE(errors.load(), 0);
        QCOMPARE(emptyReads, 0);
        QCOMPARE(rowsOf("select 'contract_da_data_aparitie'::regclass::oid"), oid);
        // One row per title that has a print note: several notes of the same title count once, and
        // lines without an article are left out.
        QCOMPARE(rowsOf("select count(*) from contract_da_data_aparitie"),
                 rowsOf("select count(distinct articol) from doc_poz where tip_doc = 'NP' and articol is not null"));
    }

    // ------------------------------------------------------------ periods

    void theProposedPeriods_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        const auto row = [](const char* tag, const char* name, QDate today, QDate start, QDate end) {
            QTest::newRow(tag) << QString::fromLatin1(name) << today << start << end;
        };
        // Runs from the first day of the previous month to today itself, not to the end of the
        // month. The January row checks that the previous month falls in the year before.
        row("sales: previous month to today", "TfrmAnalizaVanzariContracteDrepturiAutor", {2023, 5, 20}, {2023, 4, 1},
            {2023, 5, 20});
        row("sales in January", "TfrmAnalizaVanzariContracteDrepturiAutor", {2023, 1, 10}, {2022, 12, 1},
            {2023, 1, 10});
        row("expiring, January 2023", "TfrmAnalizaContracteCuTermenScadentInPerioada", {2023, 1, 10}, {2023, 2, 1},
            {2023, 3, 31});
        row("expiring, January 2024 (leap)", "TfrmAnalizaContracteCuTermenScadentInPerioada", {2024, 1, 10},
            {2024, 2, 1}, {2024, 2, 29});
        row("expiring, December 2023", "TfrmAnalizaContracteCuTermenScadentInPerioada", {2023, 12, 10}, {2024, 1, 1},
            {2024, 1, 31});
        row("expiring, December 2024", "TfrmAnalizaContracteCuTermenScadentInPerioada", {2024, 12, 10}, {2025, 1, 1},
            {2025, 2, 28});
        row("sold: this month (leap February)", "TfrmAnalizaContracteCuTirajEpuizatInPerioada", {2024, 2, 10},
            {2024, 2, 1}, {2024, 2, 29});
        row("balance: last year", "TfrmAnalizaRestDePlataPeAutori", {2024, 3, 1}, {2023, 1, 1}, {2023, 12, 31});
        row("monthly rights in January", "TfrmAnalizaVanzariContrDrepturiAutorNou", {2024, 1, 15}, {2023, 12, 1},
            {2024, 1, 15});
        // 31 March has no counterpart in February; the proposal must still begin on 1 February and
        // not slip into another month.
        row("history loader", "TfrmIncarcareIstoricVanzari", {2024, 3, 31}, {2024, 2, 1}, {2024, 3, 31});
        // On the first day of 2019 the proposal is already the full year 2018.
        row("contracts: last year", "TfrmContracteDrepturiAutor_Nou", {2019, 1, 1}, {2018, 1, 1}, {2018, 12, 31});
    }

    void theProposedPeriods()
    {
        QFETCH(QString, name);
        QFETCH(QDate, today);
        // The day is set before the form is shown, since the period is proposed at showing.
        setToday(today);
        auto* f = ui::FormRegistry::instance().get<analysisframe::AnalysisForm>(name);
        // Guards the lines below: a name that is not registered, or belongs to a form of another
        // type, should fail here and not on a null pointer.
        QVERIFY(f);
        f->show();
        QTEST(f->periodStart(), "start");
        QTEST(f->periodEnd(), "end");
    }

    void theHistoryViewerProposesTheMonthBeforeTheClosing_data()
    {
        QTest::addColumn<QDate>("closing");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        // A closing date of 15 March 2024 gives the whole of February, with its 29 days.
        QTest::newRow("15 March, leap year") << QDate(2024, 3, 15) << QDate(2024, 2, 1) << QDate(2024, 2, 29);
        QTest::newRow("15 March") << QDate(2023, 3, 15) << QDate(2023, 2, 1) << QDate(2023, 2, 28);
        QTest::newRow("10 January") << QDate(2024, 1, 10) << QDate(2023, 12, 1) << QDate(2023, 12, 31);
    }

    void theHistoryViewerProposesTheMonthBeforeTheClosing()
    {
        QFETCH(QDate, closing);
        // The accounting closing date decides the period. The clock stays at 15 March 2019 from
        // init, so the 2023 and 2024 periods expected here cannot come from today.
        core::gDataCoContabilitate = closing;
        auto* f = form<TfrmIstoricVanzTitluriAutori>("TfrmIstoricVanzTitluriAutori");
        f->show();
        QTEST(f->periodStart(), "start");
        QTEST(f->periodEnd(), "end");
    }

    // ------------------------------------------------------------ analyses

    void salesPerContractGroupPerAuthorAndLeaveThePeriodInDataList()
    {
        auto* f = form<AnalizaDrepturiAutor>("TfrmAnalizaVanzariContracteDrepturiAutor");
        f->show();
        f->setPeriod(QDate(2018, 4, 1), QDate(2018, 4, 30));
        f->searchButton->click();
        QCOMPARE(rowsOf("select data_incep || ' ' || data_sf from data_list"), QStringLiteral("2018-04-01 2018-04-30"));
        // "Carte Ecouri" is on the fixed-sum rule, so its 20 copies are listed with 0 earned.
        // "Carte Nopti de Iarna" gives 128 for 40 copies, split 76.8 and 51.2, which is 60 and 40
        // percent.
        QCOMPARE(
            rows(f->rezultat(), {"autor_carte", "articol", "luna_an", "cant", "venit_brut", "impozit", "rest_plata"}),
            (QStringList{"POPESCU ION|Carte Nopti de Iarna|2018-04|40|76.8|3|57.67",
                         "VASILESCU ANA|Carte Ecouri|2018-04|20|0|0|0",
                         "VASILESCU ANA|Carte Nopti de Iarna|2018-04|40|51.2|2|38.45"}));
        QCOMPARE(f->cxGrid1->grouping(), QStringList{"autor_cnp"});
        // Authors are grouped by autor_cnp and not by name, and that column itself must not be
        // visible in the grid.
        QVERIFY(!f->cxGrid1->isColumnVisible(f->cxGrid1->columnOfField("autor_cnp")));
        keep(f, "analiza_vanzari_contracte_da");
        keepPrint(f, "analiza_vanzari_contracte_da");
    }

    void soldAgainstThePrintRun_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QStringList>("expected"); // articol|cant|tiraj|cant_sold
        // The title has two authors, and joining the sales to them would give 200. The expected
        // 100 leaves 2000 - 100 = 1900 of the print run.
        QTest::newRow("two authors count each sale once")
            << QDate(2018, 3, 1) << QDate(2018, 3, 31) << QStringList{"Carte Nopti de Iarna|100|2000|1900"};
        // April counts its own sales alone: 2000 - 40 = 1960, without the 100 of March. A title
        // without print orders shows a run of 0, and the remainder is then null instead of -20.
        QTest::newRow("a return; a title without print orders")
            << QDate(2018, 4, 1) << QDate(2018, 4, 30)
            << QStringList{"Carte Ecouri|20|0|<null>", "Carte Nopti de Iarna|40|2000|1960"};
        QTest::newRow("sales and returns summing to 0 are left out")
            << QDate(2018, 5, 1) << QDate(2018, 5, 31) << QStringList{};
    }

    void soldAgainstThePrintRun()
    {
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        // Adds a May document with lines of 5 and -5 for the same title. It lies outside the March
        // and April rows of the data, so it affects just the row about a sum of 0. The header goes
        // in before its lines.
        m_fx.exec("insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, data_stoc, data_listare) values "
                  "('2018-05-03', 'FactCI', 'FDA-9', null, 'Lei', '2018-05-03', '2018-05-03')");
        m_fx.exec("insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret) values "
                  "('2018-05-03', 'FactCI', 'FDA-9', 1, 'Carte Nopti de Iarna', 'BUC', 5, 40), "
                  "('2018-05-03', 'FactCI', 'FDA-9', 2, 'Carte Nopti de Iarna', 'BUC', -5, 40)");
        auto* f = form<AnalizaDrepturiAutor>("TfrmAnalizaContracteCuTirajEpuizatInPerioada");
        f->show();
        f->setPeriod(start, end);
        f->searchButton->click();
        QTEST(rows(f->rezultat(), {"articol", "cant", "tiraj", "cant_sold"}), "expected");
        QCOMPARE(rowsOf("select data_incep || ' ' || data_sf from data_list"),
                 start.toString(Qt::ISODate) + u' ' + end.toString(Qt::ISODate));
    }

    void contractsRunningOutOnTheLastDayAreListed()
    {
        // The two dates lie on either side of the period's end: 31 March must be listed and 1
        // April must not, which shows that the last day is included.
        m_fx.exec("update articol set data_valabilitate_contract_drept_autor = '2024-03-31' "
                  "where articol = 'Carte Ecouri'");
        m_fx.exec("update articol set data_valabilitate_contract_drept_autor = '2024-04-01' "
                  "where articol = 'Carte Fara Autor'");
        // The search below uses the period proposed for this day, without a call to setPeriod.
        setToday(QDate(2024, 2, 10));
        auto* f = form<AnalizaDrepturiAutor>("TfrmAnalizaContracteCuTermenScadentInPerioada");
        f->show();
        f->searchButton->click();
        QCOMPARE(rows(f->rezultat(), {"articol", "autori", "tiraj", "data_valabilitate_contract_drept_autor"}),
                 QStringList{"Carte Ecouri|VASILESCU ANA|<null>|2024-03-31"});
        keep(f, "analiza_contracte_termen_scadent");
    }

    void theBalanceSignsFollowTheDocumentType()
    {
        auto* f = form<AnalizaDrepturiAutor>("TfrmAnalizaRestDePlataPeAutori");
        f->show();
        f->searchImage->click();
        // An obligation adds and a payment subtracts, each in a column of its own: 300 - 300 +
        // 1500 - 1000 = 500, the footer checked next.
        QCOMPARE(rows(f->rezultat(), {"nr_doc", "obligatie_de_plata", "plata_efectuata", "rest_de_plata"}),
                 (QStringList{"OB-DA1|300|0|300", "PL-DA1|0|300|-300", "OB-DA2|1500|0|1500", "PL-DA2|0|1000|-1000"}));
        QCOMPARE(f->cxGrid1->footerText("rest_de_plata"), QStringLiteral("500"));
        keep(f, "analiza_rest_de_plata");
        f->cxGrid1->setGrouping({QStringLiteral("autor")});
        // Groups are opened before printing so that the rows under each author are there to be
        // printed, not just the group lines.
        f->cxGrid1->expandAll();
        keepPrint(f, "analiza_rest_de_plata");
        // Another year: its own rows only.
        f->setPeriod(QDate(2017, 1, 1), QDate(2017, 12, 31));
        // No document of the demo year may leak into 2017, so the list must come out empty.
        f->searchImage->click();
        QCOMPARE(f->rezultat()->recordCount(), 0);
    }

    // What is owed to an author is the publisher's expense against the
    // author's 462 ".AUT"; paying him debits that account and credits the
    // bank, as any payment to a supplier does.
    void theRightsAndTheirPaymentsPostOnTheAuthorsAccount_data()
    {
        // The document is written as its type, a space and its number, which is how the query
        // below puts the two columns together.
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("lines");
        // OB-DA2: the fixed amount of "Carte Ecouri" owed to VASILESCU ANA,
        // 1,500.00 Lei on the expense 628.DA it names, credited to 462 .AUT
        QTest::newRow("obligation") << "DA_Obl OB-DA2"
                                    << "628 628.DA 462 .AUT 1500.00 Lei 1500";
        // PL-DA2: 1,000.00 Lei of it paid from the bank 5121.01
        QTest::newRow("payment") << "DA_Pl PL-DA2"
                                 << "462 .AUT 5121 5121.01 1000.00 Lei 1000";
    }
    void theRightsAndTheirPaymentsPostOnTheAuthorsAccount()
    {
        QFETCH(QString, document);
        QFETCH(QString, lines);
        // The amount in lei is rounded to two decimals and prints as 1500.00, while the amount in
        // the document's currency is printed as stored, 1500. A single line without "|" also shows
        // that the document posts once.
        QCOMPARE(m_fx.joined("select conts || ' ' || conta || ' ' || conts_coresp || ' ' || conta_coresp || ' ' "
                             "|| round(valoare_lei::numeric, 2) || ' ' || moneda || ' ' || valoare "
                             "from o_contab_det(date '2018-05-01', date '2018-05-31') "
                             "where tip_doc || ' ' || nr_doc = :d",
                             db::Params().set("d", document)),
                 lines);
        // The author's account holds what is left to pay him: 300.00 +
        // 1,500.00 owed, 300.00 + 1,000.00 paid, 500.00 credit, the rest the
        // balance per author shows.
        QCOMPARE(
            m_fx.joined("select round(sum(case when conts_coresp = '462' and conta_coresp = '.AUT' then valoare_lei "
                        "else 0 end - case when conts = '462' and conta = '.AUT' then valoare_lei else 0 end)"
                        "::numeric, 2) from o_contab_det(date '2018-01-01', date '2018-12-31')"),
            QStringLiteral("500.00"));
    }

    void monthlyRightsRunOverWholeMonths()
    {
        auto* f = form<AnalizaDrepturiAutor>("TfrmAnalizaVanzariContrDrepturiAutorNou");
        f->show();
        f->setPeriod(QDate(2018, 3, 15), QDate(2018, 4, 10));
        f->searchButton->click();
        // The widened dates are put back into the editors, so the clerk sees the period that was
        // really calculated: 15 March to 10 April becomes 1 March to 30 April.
        QCOMPARE(f->cxDateEdit1->date(), QDate(2018, 3, 1));
        QCOMPARE(f->cxDateEdit2->date(), QDate(2018, 4, 30));
        QCOMPARE(rowsOf("select data_incep || ' ' || data_sf from data_list"), QStringLiteral("2018-03-01 2018-04-30"));
        // A copy earns 3.2 for the two authors together. 100 copies give 320, split 192 and 128;
        // 40 copies give 128, split 76.8 and 51.2. For VASILESCU ANA the April row of 20 copies
        // belongs to another title, so it precedes her March row.
        QCOMPARE(rows(f->rezultat(), {"autor_carte", "luna_an", "cant", "venit_brut", "venit_net"}),
                 (QStringList{"POPESCU ION|2018-03|100|192|144.19", "POPESCU ION|2018-04|40|76.8|57.67",
                              "VASILESCU ANA|2018-04|20|0|0", "VASILESCU ANA|2018-03|100|128|96.13",
                              "VASILESCU ANA|2018-04|40|51.2|38.45"}));
        keep(f, "analiza_vanzari_contr_da_nou");
    }

    void theContractCalculationSaysOkOnlyWhenItRan()
    {
        auto* f = form<AnalizaDrepturiAutor>("TfrmAnalizaDrepturiAutorDetaliat");
        f->show();
        f->searchButton->click();
        QCOMPARE(m_fx.dialogs().messages(), QStringList{"OK!"});
        QVERIFY(!QApplication::overrideCursor());
        // The totals agree with the months: 100 + 40 = 140 copies, 192 + 76.8 = 268.8 and 128 +
        // 51.2 = 179.2. An author paid more than he earned shows a negative rest: 268.8 - 300 =
        // -31.2.
        QCOMPARE(
            rows(f->rezultat(), {"autor", "titlu", "cant_vandute", "drept_autor_vanzare", "val_platita", "rest_plata"}),
            (QStringList{"POPESCU ION|Carte Nopti de Iarna|140|268.8|300|-31.2",
                         "VASILESCU ANA|Carte Ecouri|20|1500|1000|500",
                         "VASILESCU ANA|Carte Nopti de Iarna|140|179.2|0|179.2"}));
        keep(f, "analiza_drepturi_autor_detaliat");

        m_fx.dialogs().clear();
        // The calculation function disappears, so the second search fails. One message is
        // expected, the error, and the success text must not be among the messages.
        m_fx.exec("alter function o_calcul_drepturi_autor_carte() rename to o_calcul_drepturi_autor_carte_x");
        f->searchButton->click();
        QCOMPARE(m_fx.dialogs().messages().size(), 1);
        QVERIFY(!m_fx.dialogs().messages().contains("OK!"));
        QVERIFY(!QApplication::overrideCursor());
        // The rows come from a stored table, so the three results of the successful run are still
        // listed after the failed one.
        QCOMPARE(f->rezultat()->recordCount(), 3); // the table keeps the last calculation
    }

    void theStatementAndItsDetailsFollowTheCurrentRow()
    {
        auto* f = form<TfrmDrepturiAutoriTitluriLaData>("TfrmDrepturiAutoriTitluriLaData");
        f->show();
        QCOMPARE(f->windowTitle(), QStringLiteral("frmDrepturiAutoriTitluri"));
        f->searchButton->click();
        db::Dataset* ds = f->rezultat();
        QVERIFY(ds->locate(QStringList{"autor_carte", "cod_art"}, QVariantList{"VASILESCU ANA", "CDA102"}));
        // What remains to be paid is the gross less the deductions and the payments: 1500 - 225 -
        // 90 - 58.5 - 1000 = 126.5.
        QCOMPARE(rows(ds, {"autor_carte", "cod_art", "valoare_drept_autor_brut", "pensie", "cass", "impozit",
                           "val_plati", "rest_plata", "pret_coperta"})
                     .filter("VASILESCU ANA|CDA102"),
                 QStringList{"VASILESCU ANA|CDA102|1500|225|90|58.5|1000|126.5|31.5"});
        keep(f, "drepturi_autori_titluri_la_data");

        QStringList seen;
        // Runs while the detail window is open. It notes author, title code and number of rows,
        // and then has to set a result: without one the click that opened the window would not
        // return.
        auto look = [&](ui::Form* d) {
            auto* det = static_cast<DetaliuDreptAutor*>(d);
            seen << det->edAutor->text() + u' ' + det->edCodCarte->text() + u' '
                        + QString::number(det->rezultat()->recordCount());
            keep(det, "detalii_drept_autor");
            det->setModalResult(ui::ModalResult::Cancel);
        };
        // Prepared before the click, because the click does not come back until the modal window
        // is closed.
        test::whenModal("TfrmDreptAutorDetPlati", look);
        f->cxButton3->click();
        QVERIFY(ds->locate(QStringList{"autor_carte", "cod_art"}, QVariantList{"VASILESCU ANA", "CDA101"}));
        test::whenModal("TfrmDreptAutorDetalii", look);
        f->cxButton6->click();
        QVERIFY(ds->locate(QStringList{"autor_carte", "cod_art"}, QVariantList{"POPESCU ION", "CDA101"}));
        test::whenModal("TfrmDreptAutorDetalii", look);
        f->cxButton6->click();
        // The two CDA101 entries prove that the details take both keys from the current row: same
        // title, another author.
        QCOMPARE(seen, (QStringList{"VASILESCU ANA CDA102 1", "VASILESCU ANA CDA101 3", "POPESCU ION CDA101 3"}));

        // No payments: told instead of an empty list.
        QVERIFY(ds->locate(QStringList{"autor_carte", "cod_art"}, QVariantList{"VASILESCU ANA", "CDA101"}));
        // No modal handler is prepared here, as no window is expected: the form has to notice the
        // missing payments first and report them.
        f->cxButton3->click();
        QCOMPARE(m_fx.dialogs().messages(), QStringList{"Nu exista plati la acest autor"});

        // A code without a title shows no cover price.
        m_fx.exec("insert into acod_art_cum_det (autor_carte, cod_art) values ('VASILESCU ANA', 'FARA-TITLU')");
        // The row was added behind the dataset's back by SQL, so it has to be read again before it
        // can be located.
        ds->refresh();
        QVERIFY(ds->locate("cod_art", "FARA-TITLU"));
        QVERIFY(ds->value("pret_coperta").isNull());
    }

    // The shared buttons of each royalty form: the layouts kept under the
    // form's own name, the export pair's wording of a missing application,
    // and the rights-detail forms with their layouts button alone.
    void theFrameButtonsOfEachForm_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("layoutCaption");
        QTest::addColumn<QString>("layoutName");
        QTest::addColumn<bool>("print");
        QTest::addColumn<QString>("noApplication"); // empty: no export pair
        // Two wordings that differ in spelling. They are compared character for character with
        // what each form raises, so they must not be merged or corrected in this test alone.
        const QString a = QStringLiteral("Nu exista nici o alplicatie asociata acestui tip de fisier!");
        const QString b = QStringLiteral("Nu exista nicio aplicatie asociata acestui tip de fisier!");
        const QString frame = QStringLiteral("Salvare/Restaurare Mod Prezentare Grid");
        QTest::newRow("expiring contracts") << "TfrmAnalizaContracteCuTermenScadentInPerioada" << frame
                                            << "AnalizaContracteCuTermenScadentInPerioada" << true << a;
        QTest::newRow("print run sold out") << "TfrmAnalizaContracteCuTirajEpuizatInPerioada" << frame
                                            << "AnalizaContracteCuTirajEpuizatInPerioada" << true << a;
        QTest::newRow("rest to pay") << "TfrmAnalizaRestDePlataPeAutori" << frame << "AnalizaRestPlataPeAutori" << true
                                     << b;
        QTest::newRow("statement per title")
            << "TfrmDrepturiAutoriTitluriLaData" << frame << "DreptAutTitluriLaData" << true << a;
        QTest::newRow("monthly details") << "TfrmDreptAutorDetalii"
                                         << "Salvare/Restaurare mod prezentare grid"
                                         << "DetDreptAut" << false << QString();
        QTest::newRow("payment details") << "TfrmDreptAutorDetPlati"
                                         << "Salvare/Restaurare grid"
                                         << "DetPlatiDA" << false << QString();
    }

    void theFrameButtonsOfEachForm()
    {
        QFETCH(QString, form);
        QFETCH(QString, layoutCaption);
        QFETCH(QString, layoutName);
        QFETCH(bool, print);
        QFETCH(QString, noApplication);
        // The fetched variable "form" hides the member function of the same name, hence the
        // explicit this.
        auto* f = this->form(form.toLatin1().constData());
        QVERIFY(f);
        QVERIFY(f->layoutButton);
        QCOMPARE(f->layoutButton->text(), layoutCaption);
        f->layoutButton->click();
        // Returns the layouts window that the click has just opened, and v_grid_name on it tells
        // under which name this form keeps its layouts. It is closed afterwards so that it does
        // not stay open behind the remaining checks.
        gridtools::TfrmGridStyle* styles = gridtools::creazaFrmGridStyle();
        QCOMPARE(styles->v_grid_name, layoutName);
        styles->close();
        QCOMPARE(bool(f->printButton), print);
        // An empty expected text means that the form has no export pair, so one data column serves
        // both the presence of the buttons and their wording.
        QCOMPARE(bool(f->exportPair), !noApplication.isEmpty());
        QStringList buttons;
        for (QPushButton* b : f->findChildren<QPushButton*>())
            buttons << b->text();
        // The detail forms are searched by caption as well, since an empty pointer would not
        // reveal a button created some other way. They return here because there is no export to
        // open.
        if (noApplication.isEmpty()) {
            QVERIFY2(!buttons.contains("E&xportGrid") && !buttons.contains("&Deschide") && !buttons.contains("PRINT"),
                     qPrintable(buttons.join(", ")));
            return;
        }
        // With this result from the shell double the form takes the file as having no application
        // and raises the wording compared below.
        m_fx.shell().setResult(31);
        f->lblExportString->setText(QStringLiteral("/tmp/drepturi.xlsx"));
        QString raised;
        // The text stays empty if nothing is raised, so a form that opened the file silently fails
        // the comparison. Another kind of exception is not caught.
        try {
            f->openExport();
        } catch (const db::UserError& e) {
            raised = e.message();
        }
        QCOMPARE(raised, noApplication);
    }

    void theHistoryLoadsAPeriodAndTheViewerReadsIt()
    {
        auto* loader = form<AnalizaDrepturiAutor>("TfrmIncarcareIstoricVanzari");
        loader->show();
        loader->setPeriod(QDate(2018, 4, 1), QDate(2018, 4, 30));
        loader->searchButton->click();
        QCOMPARE(rows(loader->rezultat(), {"nr_doc", "scv", "autor_carte", "proc_repartitie_da"}),
                 (QStringList{"FDA-2|1|POPESCU ION|60", "FDA-2|1|VASILESCU ANA|40", "FDA-2|2|VASILESCU ANA|100",
                              "FDA-3|1|POPESCU ION|60", "FDA-3|1|VASILESCU ANA|40"}));
        keep(loader, "incarcare_istoric_vanzari");
        // A load that fails leaves the grid closed.
        loader->setPeriod(QDate(2018, 5, 1), QDate(2018, 4, 1));
        // The period is reversed, May to April, which makes the server refuse the load. The grid
        // must not go on showing the April rows as if they belonged to the new period.
        loader->searchButton->click();
        QCOMPARE(m_fx.dialogs().messages().size(), 1);
        QVERIFY(!loader->rezultat()->isOpen());
        QVERIFY(!QApplication::overrideCursor());

        auto* viewer = form<TfrmIstoricVanzTitluriAutori>("TfrmIstoricVanzTitluriAutori");
        viewer->show();
        viewer->setPeriod(QDate(2018, 4, 15), QDate(2018, 4, 30));
        viewer->searchButton->click();
        // FDA-2 was loaded as well but is outside 15 to 30 April. These rows also show that the
        // failed load did not remove the history loaded before it.
        QCOMPARE(rows(viewer->rezultat(), {"nr_doc", "autor_carte", "cant"}),
                 (QStringList{"FDA-3|POPESCU ION|-10", "FDA-3|VASILESCU ANA|-10"}));
        // The footer adds the rows as shown, so a return of 10 copies with two authors counts
        // twice and gives -20.
        QCOMPARE(viewer->cxGrid1->footerText("cant"), QStringLiteral("-20"));
        keep(viewer, "istoric_vanzari_titluri_autori");
        viewer->cxButton6->click();
        QVERIFY(loader->isVisible());
    }
};

YRK_TEST_MAIN(TstRoyalties)
#include "tst_royalties.moc"
