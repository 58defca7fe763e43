// The customer sales lists that read the lots a sale line discharged (the
// margins, the sales by supplier), the sales of a kind (philatelic articles,
// what is not subsidised) and the agents' top sellers, over the demo's June
// 2014 invoices: JV-14010's three mice came two from a lot bought of BETA
// IMPORT at 60 and one from a lot bought of GAMMA RETAIL at 70, JV-14011's
// mouse from the second lot; JV-14012 is an agent's invoice in EUR.

#include "core/corefixture.h"
#include "receivablesfixture.h"
#include "saleslistcases.h"
#include "suite_lists/frmlist_clienti_vinzari.h"
#include "support/testmain.h"

#include <QTest>

using namespace yrk;
using test::rowsInOrder;

namespace {

const char* kSales = R"(
update doc set comisionar = 'YRK', data_stoc = timestamp '2014-06-25 10:00' where nr_doc = 'JV-14011';
update doc set data_stoc = timestamp '2014-06-06 10:00' where nr_doc = 'JV-14010';
update doc_poz set loc = 'DEPOZIT' where nr_doc = 'JV-14011';
update articol set cod_art = 'F-2014*' where articol = 'Mouse Nordica fara fir';
update articol set da_nu_subventie = true where articol = 'Consultanta fiscala';
insert into doc (data_doc, tip_doc, nr_doc, partener, magazie_dest, moneda, curs, val_mon, data_stoc)
values (date '2014-05-02', 'NIR', 'NIR-SV1', 'BETA IMPORT SRL', 'M01', 'Lei', 1, 600, timestamp '2014-05-02 10:00'),
       (date '2014-05-20', 'NIR', 'NIR-SV2', 'GAMMA RETAIL SRL', 'M01', 'Lei', 1, 350, timestamp '2014-05-20 10:00');
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva, magazie)
values (date '2014-05-02', 'NIR', 'NIR-SV1', 1, 'Mouse Nordica fara fir', 'BUC', 10, 60, 24, 'M01'),
       (date '2014-05-20', 'NIR', 'NIR-SV2', 1, 'Mouse Nordica fara fir', 'BUC', 5, 70, 24, 'M01');
insert into stoc (magazie, articol, data_doc_intrare, tip_doc_intrare, nr_doc_intrare, scv_intrare, cant_intrata,
                  cant_sold, pret_lei)
values ('M01', 'Mouse Nordica fara fir', date '2014-05-02', 'NIR', 'NIR-SV1', 1, 10, 8, 60),
       ('M01', 'Mouse Nordica fara fir', date '2014-05-20', 'NIR', 'NIR-SV2', 1, 5, 3, 70);
insert into stoc_miscare (id_stoc, data_doc, tip_doc, nr_doc, scv, cant, pret_lei)
select id_stoc, date '2014-05-02', 'NIR', 'NIR-SV1', 1, 10, 60 from stoc where nr_doc_intrare = 'NIR-SV1'
union all
select id_stoc, date '2014-06-06', 'FactCI', 'JV-14010', 1, -2, 60 from stoc where nr_doc_intrare = 'NIR-SV1'
union all
select id_stoc, date '2014-05-20', 'NIR', 'NIR-SV2', 1, 5, 70 from stoc where nr_doc_intrare = 'NIR-SV2'
union all
select id_stoc, date '2014-06-06', 'FactCI', 'JV-14010', 1, -1, 70 from stoc where nr_doc_intrare = 'NIR-SV2'
union all
select id_stoc, date '2014-06-25', 'FactCI', 'JV-14011', 1, -1, 70 from stoc where nr_doc_intrare = 'NIR-SV2';
insert into doc (data_doc, tip_doc, nr_doc, emitent, operator, partener, eu_punct_lucru, magazie_sursa, loc, moneda,
                 curs, val_mon, val_mon_tva, val_mon_marfa, conts_doc, conta_doc, jurnal, da_nu_contare, comisionar)
values (date '2014-06-27', 'FactCI', 'JV-14012', 'YRK', 'YRK', 'ALFA DISTRIBUTIE SRL', 'Sediu Bucuresti', 'M01',
        'GENERAL', 'EUR', 5, 124, 24, 100, '4111', '4111', 'JV', true, 'YRK');
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva, conts, conta, conts_venit,
                     conta_venit, magazie)
values (date '2014-06-27', 'FactCI', 'JV-14012', 1, 'Consultanta fiscala', 'BUC', 1, 100, 24, '704', '704', '704',
        '704', 'M01');
)";

} // namespace

// Every row of a table gets its own init() and cleanup() from Qt Test, and so its own fixture with
// kSales applied. The tables are built earlier, before any init(), and must hold plain data only.
// Beyond the code columns, eachCode_data() adds lines expected in the print-out, so here the
// layout's titles and totals are checked as well as the rows.
class TestClientiVinzariAdaos : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void eachCode_data();
    void eachCode();
    void choosers_data();
    void choosers();
    void workbooks_data();
    void workbooks();
    void fromTheCatalogue();

private:
    // Set by init() and cleared by cleanup(), so each row of a table has a fixture to itself.
    std::unique_ptr<test::ReceivablesFixture> m_fx;
};

// Order matters inside kSales as well as here: the demo's documents must exist before the updates,
// a receipt before its lot, and a lot before the movements, which look up id_stoc by the receipt's
// number.
void TestClientiVinzariAdaos::init()
{
    m_fx = std::make_unique<test::ReceivablesFixture>();
    test::execSql(m_fx->reports().database(), kSales);
}

// Frees the fixture while no other exists; leaving it to the next init() would make the two
// overlap for a moment.
void TestClientiVinzariAdaos::cleanup()
{
    m_fx.reset();
}

// Margin rows are worked out per lot: two mice sold at 100 and bought at 60 give 200 - 120 = 80,
// one bought at 70 gives 100 - 70 = 30. The services never appear in them, having no stock
// movement.
void TestClientiVinzariAdaos::eachCode_data()
{
    test::addCodeColumns();
    // Added after the shared columns, so its value is the last one streamed in each row. Leaving
    // it out of a row shifts nothing else but ends in an incomplete row.
    QTest::addColumn<QStringList>("printed"); // lines of the print-out, in their order
    const QString sales = "Rv_Clienti_Vinzari", top = "Rv_Clienti_Top_Vanzari";
    const QString doc = "RvConView_doc_poz", adaos = "RvConView_adaos";
    // Shared by the margin rows so that they compare the same six cells. cant, val_poz_lei and
    // val_poz_tot_lei are the lot's share of the line, not the whole line: JV-14010's 3 mice and
    // 300 lei appear as 2 with 200 and 1 with 100.
    const QStringList margin{"nr_doc", "furnizor", "cant", "val_poz_lei", "val_poz_tot_lei", "val_adaos_lei"};

    // A line taken from two lots is split between them: its quantity, value
    // and margin add up to the line's once.
    QTest::newRow("margins by agent and group")
        << "CLVanzCsGrpC25R15" << sales << "CLVanzCsGrpC25R15" << adaos
        << "select * from view_adaos order by comisionar, grupa_articol, data_doc, tip_doc, nr_doc, scv, "
           "id_stoc_miscare"
        << margin
        << QStringList{"JV-14011|GAMMA RETAIL SRL|1.00|100.00|124.00|30.00",
                       "JV-14010|BETA IMPORT SRL|2.00|200.00|248.00|80.00",
                       "JV-14010|GAMMA RETAIL SRL|1.00|100.00|124.00|30.00"}
        << QStringList{"Adaos comercial pe comisionari si grupe de produse", "Comisionar: YRK", "Total comisionar YRK",
                       "Total general"};
    // By date, so JV-14010 leads; in the list by agent above it comes last, as nulls sort after
    // YRK. The two parts of its line agree on date, type, number and scv, and only id_stoc_miscare
    // is left to give them a fixed order.
    QTest::newRow("margins") << "CLVanzAdaosC28R12" << sales << "CLVanzAdaosC28R12" << adaos
                             << "select * from view_adaos order by data_doc, tip_doc, nr_doc, scv, id_stoc_miscare"
                             << margin
                             << QStringList{"JV-14010|BETA IMPORT SRL|2.00|200.00|248.00|80.00",
                                            "JV-14010|GAMMA RETAIL SRL|1.00|100.00|124.00|30.00",
                                            "JV-14011|GAMMA RETAIL SRL|1.00|100.00|124.00|30.00"}
                             << QStringList{"Adaosul comercial realizat", "Total general"};
    // In LIKE only '%' is a wildcard here; the star stands for itself, so the condition keeps
    // article codes that end in a star. The mice have such a code from kSales, and the services
    // drop out.
    QTest::newRow("philatelic by code and list price")
        << "CLVanzFilatelice" << sales << "CLVanzFilatelice" << doc
        << "select * from view_doc_poz where urm_incasare and cod_art like '%*' order by "
           "grupa_articol,cod_art,pret_vanz_lei, data_doc, tip_doc, nr_doc, scv"
        << QStringList{"nr_doc", "scv", "cod_art", "val_poz_lei"}
        << QStringList{"JV-14010|1|F-2014*|300.00", "JV-14011|1|F-2014*|100.00"}
        << QStringList{"Vanzari filatelice pe coduri si preturi", "Cod: F-2014*", "Total cod F-2014*", "Total general"};
    // The same condition, sorted by date and document without the price. pret_vanz_lei is not the
    // price invoiced: it reads 74.66 on both lines, though each mouse was sold at 100.
    QTest::newRow("philatelic in detail")
        << "CLVanzFilateliceDet" << sales << "CLVanzFilateliceDet" << doc
        << "select * from view_doc_poz where urm_incasare and cod_art like '%*' order by "
           "grupa_articol,cod_art,data_doc,tip_doc,nr_doc,scv"
        << QStringList{"nr_doc", "scv", "pret_vanz_lei"} << QStringList{"JV-14010|1|74.66", "JV-14011|1|74.66"}
        << QStringList{"Vanzari filatelice detaliat", "Total general"};
    // The subsidised service is left out; the layout is the subsidies'.
    QTest::newRow("not subsidised prints the subsidies' layout")
        << "CLVanzProdSubventii" << sales << "CLVanzSubventii" << doc
        << "select * from view_doc_poz where urm_incasare and coalesce(da_nu_subventie,false)=false order by "
           "judet, articol, partener, data_doc,nr_doc, tip_doc, scv"
        << QStringList{"nr_doc", "articol", "partener"}
        << QStringList{"JV-14010|Mouse Nordica fara fir|ALFA DISTRIBUTIE SRL",
                       "JV-14011|Mouse Nordica fara fir|BETA IMPORT SRL"}
        << QStringList{"Vanzari de produse nesubventionate", "Total articol Mouse Nordica fara fir", "Total general"};
    // Sorted by supplier first, so JV-14010 appears under both: its two mice under BETA IMPORT,
    // the third under GAMMA RETAIL, followed there by JV-14011's. The print-out must close each
    // supplier with a total of its own.
    QTest::newRow("by supplier and article")
        << "CLVanzFurnProdC30R2" << sales << "CLVanzFurnProdC30R2" << adaos
        << "select * from view_adaos where urm_incasare order by furnizor, articol, data_doc, tip_doc, nr_doc, scv, "
           "id_stoc_miscare"
        << margin
        << QStringList{"JV-14010|BETA IMPORT SRL|2.00|200.00|248.00|80.00",
                       "JV-14010|GAMMA RETAIL SRL|1.00|100.00|124.00|30.00",
                       "JV-14011|GAMMA RETAIL SRL|1.00|100.00|124.00|30.00"}
        << QStringList{"Vanzari pe furnizori si produse centralizat", "Total furnizor BETA IMPORT SRL",
                       "Total furnizor GAMMA RETAIL SRL", "Total general"};
    // The margins' rows reach the layout through the sales connection.
    QTest::newRow("by supplier and code, through the sales dataset")
        << "CLVanzFurnCodC30R3" << sales << "CLVanzFurnCodC30R3" << doc
        << "select * from view_adaos where urm_incasare order by furnizor, cod_art, data_doc, tip_doc, nr_doc, scv, "
           "id_stoc_miscare"
        << margin
        << QStringList{"JV-14010|BETA IMPORT SRL|2.00|200.00|248.00|80.00",
                       "JV-14010|GAMMA RETAIL SRL|1.00|100.00|124.00|30.00",
                       "JV-14011|GAMMA RETAIL SRL|1.00|100.00|124.00|30.00"}
        << QStringList{"Vanzari pe furnizori si coduri de articol centralizat", "Total general"};
    // The EUR invoice counts at its lei value: 400 + 100 EUR at 5.
    QTest::newRow("top by agent and article, in lei")
        << "CLVanzTopCsProC30R10" << top << "CLVanzTopCsProC30R10"
        << "RvConTop_Vanzari_Comis"
        << "select articol, comisionar, sum(view_doc_poz.cant) as cant_sum, sum(view_doc_poz.val_poz_lei) as "
           "val_sum, data_incep_list, data_sf_list from view_doc_poz where view_doc_poz.urm_incasare group by "
           "comisionar, articol,data_incep_list,data_sf_list order by comisionar, val_sum desc, articol"
        << QStringList{"comisionar", "articol", "cant_sum", "val_sum"}
        << QStringList{"YRK|Consultanta fiscala|2.00|900.00", "YRK|Mouse Nordica fara fir|1.00|100.00",
                       "|Mouse Nordica fara fir|3.00|300.00"}
        << QStringList{"Top vanzari pe comisionari si produse", "Comisionar: YRK", "Total comisionar YRK",
                       "Total general"};
    // The client splits the groups of the list above. YRK's 900 for the service becomes 500 for
    // ALFA DISTRIBUTIE (100 EUR at 5) and 400 for BETA IMPORT. The larger sum comes first within
    // an agent, and the sales without an agent come last.
    QTest::newRow("top by agent, article and client")
        << "CLVanzTopCsProCl" << top << "CLVanzTopCsProCl"
        << "RvDSCTop_Vanzari_Comis_Part"
        << "select partener, articol, comisionar, sum(view_doc_poz.cant) as cant_sum, "
           "sum(view_doc_poz.val_poz_lei) as val_sum, data_incep_list, data_sf_list from view_doc_poz where "
           "view_doc_poz.urm_incasare group by comisionar, articol, partener, data_incep_list,data_sf_list order "
           "by comisionar, val_sum desc, articol, partener"
        << QStringList{"comisionar", "articol", "partener", "val_sum"}
        << QStringList{"YRK|Consultanta fiscala|ALFA DISTRIBUTIE SRL|500.00",
                       "YRK|Consultanta fiscala|BETA IMPORT SRL|400.00",
                       "YRK|Mouse Nordica fara fir|BETA IMPORT SRL|100.00",
                       "|Mouse Nordica fara fir|ALFA DISTRIBUTIE SRL|300.00"}
        << QStringList{"Top vanzari pe comisionari, produse si clienti", "Total general"};
}

// Fetches only the column this table adds; checkCode() is given the fixture and the print-out's
// lines, and reads the shared columns from the current row itself.
void TestClientiVinzariAdaos::eachCode()
{
    QFETCH(QStringList, printed);
    test::checkCode(*m_fx, printed);
}

// Two forms of condition are expected. Lists whose statement already has a "where" take an added
// "and case when ... then true else false end"; the plain margin lists, which have none, take a
// "where" of their own. Each expected text reaches the following "order by" or "group by" to fix
// the place as well as the wording.
void TestClientiVinzariAdaos::choosers_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("chooser"); // "": none shown
    QTest::addColumn<QString>("key");     // "": cancelled
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("where"); // what the statement holds
    QTest::addColumn<QStringList>("rows");
    // JV-14012 is also ALFA DISTRIBUTIE's, but its service has no starred code, so JV-14010 alone
    // passes both conditions. The chooser's condition must be added to the list's own and not
    // replace it.
    QTest::newRow("philatelic, one client")
        << "CLVanzFilateliceDet"
        << "chp"
        << "TfrmPartener_select"
        << "ALFA DISTRIBUTIE SRL"
        << "RvConView_doc_poz"
        << "where urm_incasare and cod_art like '%*' and case when view_doc_poz.partener in (select partener from "
           "temp_partener_listare where da_nu_listare) then true else false end order by"
        << QStringList{"JV-14010"};
    QTest::newRow("philatelic, client cancelled") << "CLVanzFilatelice"
                                                  << "chp"
                                                  << "TfrmPartener_select"
                                                  << ""
                                                  << ""
                                                  << "" << QStringList{};
    // All three lot rows remain, JV-14010 twice because its line was taken from two lots. The text
    // passes from urm_incasare directly to "order by", which leaves no room for a place condition.
    QTest::newRow("by supplier ignore the places")
        << "CLVanzFurnProdC30R2"
        << "chloc"
        << ""
        << ""
        << "RvConView_adaos"
        << "from view_adaos where urm_incasare order by" << QStringList{"JV-14010", "JV-14010", "JV-14011"};
    // kSales put JV-14011's lines in DEPOZIT. Its mouse has a movement and its service has none,
    // so one row is expected.
    QTest::newRow("margins, one place") << "CLVanzAdaosC28R12"
                                        << "chloc"
                                        << "TfrmLoc_select"
                                        << "DEPOZIT"
                                        << "RvConView_adaos"
                                        << "from view_adaos where view_adaos. loc in (select loc from "
                                           "temp_loc_listare where da_nu_listare) order by"
                                        << QStringList{"JV-14011"};
    // One line of JV-14010 gives two rows, one for each lot, and the condition on the client must
    // keep both. JV-14012 belongs to the same client but is missing, as it discharged no lot.
    QTest::newRow("margins, one client") << "CLVanzCsGrpC25R15"
                                         << "chp"
                                         << "TfrmPartener_select"
                                         << "ALFA DISTRIBUTIE SRL"
                                         << "RvConView_adaos"
                                         << "from view_adaos where view_adaos. partener in (select partener from "
                                            "temp_partener_listare where da_nu_listare) order by"
                                         << QStringList{"JV-14010", "JV-14010"};
    QTest::newRow("margins, place cancelled") << "CLVanzCsGrpC25R15"
                                              << "chloc"
                                              << "TfrmLoc_select"
                                              << ""
                                              << ""
                                              << "" << QStringList{};
    // The partner condition stands before the grouping.
    QTest::newRow("top by agent, one client")
        << "CLVanzTopCsProCl"
        << "chp"
        << "TfrmPartener_select"
        << "ALFA DISTRIBUTIE SRL"
        << "RvDSCTop_Vanzari_Comis_Part"
        << "where view_doc_poz.urm_incasare and case when view_doc_poz.partener in (select partener from "
           "temp_partener_listare where da_nu_listare) then true else false end group by comisionar"
        << QStringList{"ALFA DISTRIBUTIE SRL", "ALFA DISTRIBUTIE SRL"};
    // Three groups of agent and article: YRK with the service, YRK with the mouse, and the mice
    // sold without an agent, whose cell is empty. None may be lost to the ticked box.
    QTest::newRow("top by agent ignore the places")
        << "CLVanzTopCsProC30R10"
        << "chloc"
        << ""
        << ""
        << "RvConTop_Vanzari_Comis"
        << "where view_doc_poz.urm_incasare group by" << QStringList{"YRK", "YRK", ""};
}

void TestClientiVinzariAdaos::choosers()
{
    QFETCH(QString, code);
    QFETCH(QString, box);
    QFETCH(QString, chooser);
    QFETCH(QString, key);
    QFETCH(QString, connection);
    QFETCH(QString, where);
    QFETCH(QStringList, rows);
    // The column compared has to exist in the list. Grouping by agent, article and client
    // (RvDSCTop) keeps partener; grouping by agent and article (RvConTop) has no client, so the
    // agent is read; the ungrouped lists have the invoice number. A new top list with another
    // prefix would fall to nr_doc, which a grouped list does not have.
    test::checkChooser(*m_fx, code, box, chooser, key, connection, where,
                       connection.startsWith("RvDSCTop")   ? "partener"
                       : connection.startsWith("RvConTop") ? "comisionar"
                                                           : "nr_doc",
                       rows);
}

// Here a sheet row is several cells joined by '|', starting from the first column, so the order of
// the columns is checked too. Numbers appear as the workbook holds them, 200 and not 200.00 as in
// the printed rows.
void TestClientiVinzariAdaos::workbooks_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("sheet"); // rows of the first columns, header first; empty: printed
    // One row per supplier and article, where the print-out has one per lot movement. GAMMA
    // RETAIL's two movements are added up: 1 + 1 = 2 pieces, 100 + 100 = 200, 124 + 124 = 248 with
    // VAT and 30 + 30 = 60 margin. BETA IMPORT has a single movement and keeps its figures.
    const QStringList bySupplier{"furnizor|articol|cod_art|cant|cant_stoc|val_poz_lei|val_poz_tot_lei|val_adaos_lei",
                                 "BETA IMPORT SRL|Mouse Nordica fara fir|F-2014*|2|2|200|248|80",
                                 "GAMMA RETAIL SRL|Mouse Nordica fara fir|F-2014*|2|2|200|248|60"};
    QTest::newRow("by supplier and article: the supplier sums") << "CLVanzFurnProdC30R2" << bySupplier;
    // The expected sheet is the same object as in the row above, header included: sorting by
    // article code in place of article changes nothing with one article per supplier.
    QTest::newRow("by supplier and code: the same sums") << "CLVanzFurnCodC30R3" << bySupplier;
    // Both clients must be there although "Selectie parteneri" is ticked, because a workbook is
    // never narrowed. The order is the printed list's: YRK by falling value, 500, 400, 100, then
    // the sales without an agent. data_incep_list shows the first day of the chosen period, which
    // would give away a list left from another one.
    QTest::newRow("top by agent, article and client: every client")
        << "CLVanzTopCsProCl"
        << QStringList{"partener|articol|comisionar|cant_sum|val_sum|data_incep_list",
                       "ALFA DISTRIBUTIE SRL|Consultanta fiscala|YRK|1|500|2014-06-01",
                       "BETA IMPORT SRL|Consultanta fiscala|YRK|1|400|2014-06-01",
                       "BETA IMPORT SRL|Mouse Nordica fara fir|YRK|1|100|2014-06-01",
                       "ALFA DISTRIBUTIE SRL|Mouse Nordica fara fir||3|300|2014-06-01"};
    // The companion of the list above has no workbook, so the same click must print it; the sheet
    // stays empty to say so.
    QTest::newRow("top by agent and article prints") << "CLVanzTopCsProC30R10" << QStringList{};
}

// With "Export Excel" (and "Selectie parteneri" ticked) a code with a
// workbook writes its own list for the chosen period, whatever period an
// earlier list wrote, and prints nothing; a code without one prints.
void TestClientiVinzariAdaos::workbooks()
{
    QFETCH(QString, code);
    QFETCH(QStringList, sheet);
    test::checkWorkbook(*m_fx, code, sheet);
}

// Expects the rows eachCode_data() has for this code, cut to supplier and margin. Together they
// make 80 + 30 + 30 = 140, which is the 400 of the mice's sales less their cost, 2 x 60 + 2 x 70 =
// 260.
void TestClientiVinzariAdaos::fromTheCatalogue()
{
    test::checkFromCatalogue(*m_fx, "CLVanzFurnProdC30R2", "Rv_Clienti_Vinzari", "RvConView_adaos",
                             {"furnizor", "val_adaos_lei"},
                             {"BETA IMPORT SRL|80.00", "GAMMA RETAIL SRL|30.00", "GAMMA RETAIL SRL|30.00"});
}

// The moc output is included after this because the Q_OBJECT class is defined in the .cpp itself
// and no header carries it.
YRK_TEST_MAIN(TestClientiVinzariAdaos)
#include "tst_clientivinzari_adaos.moc"
