/*
 * Sets up what a courier test works with: its own database holding one delivery note, scripted
 * HTTP, SOAP and SFTP transports, and the routines object built on them. The test keeps the shared
 * transports, so it can script them while the routines use the same objects.
 */
#include "courierfixture.h"

namespace yrk::test {

// The doubled quotes store the number as A'7 and the partner as Client O'Brien, so values with a
// quote reach the code under test.
const char* const kDeliveryNote = R"(
insert into tip_doc (tip_doc, denumire_doc, stoc_iesire, urm_incasare)
values ('AvizCl', 'Aviz de expeditie client', true, true) on conflict (tip_doc) do nothing;
insert into doc (data_doc, tip_doc, nr_doc, partener, magazie_sursa, moneda, val_mon)
values ('2024-03-14', 'AvizCl', 'A''7', 'Client O''Brien', 'DSV', 'Lei', 120);
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant)
values ('2024-03-14', 'AvizCl', 'A''7', 1, 'Surub M6', 'buc', 100),
       ('2024-03-14', 'AvizCl', 'A''7', 2, 'Piulita M6', 'buc', 40);
)";

CourierFixture::CourierFixture()
    : db(std::make_unique<TestDatabase>()), conn(db->connect()),
      http(std::make_shared<yrk::services::FakeHttpTransport>()),
      soap(std::make_shared<yrk::soap::FakeSoapTransport>()),
      sftp(std::make_shared<yrk::services::couriers::FakeSftpTransport>()), doubles(std::make_unique<InstallDoubles>()),
      proc(std::make_unique<yrk::services::couriers::TfrmProc>(*conn, http, soap, sftp))
{
    conn->execRaw(QString::fromUtf8(kDeliveryNote));
    // A fixed boundary makes multipart bodies predictable, so they can be compared whole.
    proc->multipartBoundary = QByteArrayLiteral("----YrkTestBoundary");
}

CourierFixture::~CourierFixture()
{
    // The routines were built on the connection and the connection on the database, so they are
    // released in that order.
    proc.reset();
    conn.reset();
    db.reset();
}

QStringList CourierFixture::rows(const QString& sql) const
{
    const yrk::db::Result r = conn->exec(sql);
    QStringList out;
    for (int i = 0; i < r.rowCount(); ++i) {
        QStringList cols;
        for (int c = 0; c < r.columnCount(); ++c)
            cols.append(r.text(i, c));
        out.append(cols.join(u'|'));
    }
    return out;
}

} // namespace yrk::test
