// The export of a dataset no grid shows to an Excel workbook, read back.

#include "nomfixture.h"

#include "core/dmyrk.h"
#include "nomenclatures/frmdatasourcetoexcel.h"
#include "platform/db/dataset.h"
#include "platform/xlsx/error.h"
#include "platform/xlsx/reader.h"
#include "support/testmain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace yrk;
using namespace yrk::nomenclatures;

// Exports datasets opened straight on the connection to workbooks in a temporary folder, then
// reads the first sheet back and compares it cell by cell. A test sets the file name and the data
// source on the form before it calls the export method. The form gets a plain pointer while m_ds
// owns the dataset, so the dataset has to stay alive until the export is done.
class TstFrmDataSourceToExcel : public QObject {
    Q_OBJECT
    test::NomFixture fx;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<db::Dataset> m_ds;

    // Each call replaces m_ds and so destroys the dataset handed out before. The condition goes
    // into the SQL as written: "false" gives an open dataset without rows. The fixed sort order
    // lets the tests address rows by index.
    db::Dataset* rates(const QString& where)
    {
        m_ds = std::make_unique<db::Dataset>(core::dmYRK->pgConn);
        m_ds->setObjectName("dsCurs");
        m_ds->setSql("select * from t_curs where " + where + " order by moneda, data_curs");
        m_ds->open();
        return m_ds.get();
    }
    TfrmDataSourceToExcel* exporter()
    {
        return ui::FormRegistry::instance().get<TfrmDataSourceToExcel>("TfrmDataSourceToExcel");
    }

private slots:
    void init()
    {
        fx.setUp();
        // One column each of text, date and boolean and two of numbers, with a null in the last,
        // so one export covers how each type is written.
        fx.exec("create table t_curs (moneda varchar(3), data_curs date, curs_bnr double precision, "
                "are_vama boolean, curs_vama double precision)");
        fx.exec("insert into t_curs values ('GBP', '2025-03-10', 5.9245, true, 5.9245), "
                "('GBP', '2025-03-13', 5.9212, false, null), ('CHF', '2025-03-10', 5.2077, true, 5.2077), "
                "('CHF', '2025-03-13', 5.1836, true, 5.2077)");
        m_dir = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        // The dataset works on dmYRK's connection, so it is released before the fixture is torn
        // down.
        m_ds.reset();
        fx.tearDown();
        m_dir.reset();
    }

    void everyRecordUnderTheFieldNames()
    {
        TfrmDataSourceToExcel* f = exporter();
        // Given without an extension, the name gets ".xlsx"; a name that already ends in it, as in
        // noRowsGiveTheHeaderOnly, is kept.
        f->flName = m_dir->filePath("ExportDate");
        f->DataSource1 = rates("moneda = 'GBP'");
        f->btnExportClick();
        QCOMPARE(f->exportedFile(), m_dir->filePath("ExportDate.xlsx"));
        QVERIFY(!f->isVisible());
        const auto rows = xlsx::Reader::readFirstSheet(f->exportedFile());
        QCOMPARE(rows.size(), size_t(3));
        QCOMPARE(rows[0], (QVariantList{"moneda", "data_curs", "curs_bnr", "are_vama", "curs_vama"}));
        QCOMPARE(rows[1], (QVariantList{"GBP", QDate(2025, 3, 10), 5.9245, true, 5.9245}));
        // The null curs_vama is the last cell of its row, so the row reads back with four values
        // and not five.
        QCOMPARE(rows[2], (QVariantList{"GBP", QDate(2025, 3, 13), 5.9212, false}));
    }

    // The bases and VAT of a journal by rate are a base and a VAT column for
    // each rate of the rows, each amount a number, never one text cell of
    // several rates.
    void amountsByRateOneColumnPerRate()
    {
        fx.exec("create table t_jurnal (nr_doc varchar(15), val_baza_cote jsonb, val_tva_cote jsonb, obs text)");
        // The rates differ from row to row: 9% and 19%, then 21%, then none, so the columns must
        // be gathered over all rows. The "{nu}" in obs is plain text that merely resembles a
        // structured value and must come through unchanged.
        fx.exec("insert into t_jurnal values ('JR-0701', '{\"9%\": 600.00, \"19%\": 1000.00}', "
                "'{\"9%\": 54.00, \"19%\": 190.00}', '{nu}'), ('JR-0802', '{\"21%\": 2000.00}', "
                "'{\"21%\": 420.00}', null), ('JR-0803', null, null, 'scutit')");
        m_ds = std::make_unique<db::Dataset>(core::dmYRK->pgConn);
        m_ds->setSql("select * from t_jurnal order by nr_doc");
        m_ds->open();
        TfrmDataSourceToExcel* f = exporter();
        f->flName = m_dir->filePath("jurnal");
        f->DataSource1 = m_ds.get();
        f->btnExportClick();
        const auto rows = xlsx::Reader::readFirstSheet(f->exportedFile());
        QCOMPARE(rows.size(), size_t(4));
        // Each rate gives a base and a VAT column, highest rate first, in the place of the two
        // jsonb fields between nr_doc and obs.
        QCOMPARE(rows[0],
                 (QVariantList{"nr_doc", "Baza 21%", "TVA 21%", "Baza 19%", "TVA 19%", "Baza 9%", "TVA 9%", "obs"}));
        // JR-0701 has no 21% amounts, so that pair is empty and 1000/190 and 600/54 stay under
        // their own rates.
        QCOMPARE(rows[1], (QVariantList{"JR-0701", QVariant(), QVariant(), 1000.0, 190.0, 600.0, 54.0, "{nu}"}));
        // Nothing follows the 21% pair, so the row ends after three values; in the next row obs is
        // filled, and the six empty cells before it are kept.
        QCOMPARE(rows[2], (QVariantList{"JR-0802", 2000.0, 420.0}));
        QCOMPARE(rows[3], (QVariantList{"JR-0803", QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                                        QVariant(), "scutit"}));
    }

    void noRowsGiveTheHeaderOnly()
    {
        TfrmDataSourceToExcel* f = exporter();
        f->flName = m_dir->filePath("gol.xlsx");
        f->DataSource1 = rates("false");
        f->btnExportClick();
        const auto rows = xlsx::Reader::readFirstSheet(m_dir->filePath("gol.xlsx"));
        QCOMPARE(rows.size(), size_t(1));
        QCOMPARE(rows[0].size(), 5);
    }

    void aFailedExportReachesTheCallerAndTheNextOneWorks()
    {
        TfrmDataSourceToExcel* f = exporter();
        f->DataSource1 = rates("moneda = 'CHF'");
        // The folders nu/exista do not exist, so the workbook cannot be created there.
        f->flName = m_dir->filePath("nu/exista/raport");
        QVERIFY_THROWS_EXCEPTION(xlsx::Error, f->btnExportClick());
        QVERIFY(!QFile::exists(m_dir->filePath("nu/exista/raport.xlsx")));
        // The same form and the same open dataset are used again, so the failed run must have left
        // both usable.
        f->flName = m_dir->filePath("raport");
        f->btnExportClick();
        f->btnExportClick(); // twice in a row: the same file again
        // Three rows are the header and the two CHF rates: the second run read the dataset from
        // its start again and replaced the file instead of adding to it.
        QVERIFY(xlsx::Reader::readFirstSheet(m_dir->filePath("raport.xlsx")).size() == 3);
    }

    void aClosedOrMissingDatasetIsRefusedWithAMessage()
    {
        TfrmDataSourceToExcel* f = exporter();
        f->flName = m_dir->filePath("x");
        // btnExport2Click works from DataSource2, so the refusals are checked on that member:
        // first with no dataset, then with a closed one.
        f->DataSource2 = nullptr;
        QVERIFY_THROWS_EXCEPTION(db::UserError, f->btnExport2Click());
        db::Dataset* ds = rates("true");
        ds->close();
        f->DataSource2 = ds;
        QVERIFY_THROWS_EXCEPTION(db::UserError, f->btnExport2Click());
    }
};

YRK_TEST_MAIN(TstFrmDataSourceToExcel)
#include "tst_frmdatasourcetoexcel.moc"
