#pragma once
// A test database with the program started on it, the payment screens and
// actions registered, and one supplier invoice whose header an action can be
// run on.

#include "docbase/documentaction.h"
#include "invoices/invoicefixture.h"
#include "platform/db/dataset.h"

#include <memory>

namespace yrk::test {

struct InvoiceSpec {
    QString nr = QStringLiteral("T1");
    QDate data = QDate(2024, 3, 1);
    QString moneda = QStringLiteral("Lei");
    double curs = 1;
    double valMon = 1190;
    double valMonTva = 190;
    QString fel;
};

class PaymentsFixture : public InvoiceFixture {
public:
    // Starts the program, then writes the invoice and opens its header.
    void startWith(const InvoiceSpec& spec = {});
    void stopAll();

    docbase::DocumentContext& ctx() { return m_ctx; }
    int refreshes() const { return m_refreshes; }
    int count(const QString& where) { return value(QStringLiteral("select count(*) from doc where ") + where).toInt(); }

private:
    std::unique_ptr<db::Dataset> m_header;
    docbase::DocumentContext m_ctx;
    int m_refreshes = 0;
};

} // namespace yrk::test
