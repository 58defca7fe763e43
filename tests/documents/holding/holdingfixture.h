#pragma once
// The program started on a company database of the test's own, with a
// second company of the same group and a management database, both copies of
// the test's own too: the management database lists the two copies as its
// group, and the program's management connection points at it.

#include "invoices/invoicefixture.h"

#include <memory>

namespace yrk::test {

class HoldingFixture : public InvoiceFixture {
public:
    // Group, firm name and database of the second company as its demo data
    // gives them.
    static inline const QString kFirma2 = QStringLiteral("VORANO LOGISTIC SRL");

    void startGroup();
    void stopGroup();

    TestDatabase& company2() { return *m_company2; }
    TestDatabase& mgm() { return *m_mgm; }

    // Statements and rows (values joined by '|', null as "<null>") in any
    // of the three databases.
    static void execIn(TestDatabase& db, const QString& sql);
    static QStringList rowsIn(TestDatabase& db, const QString& sql);
    static QString valueIn(TestDatabase& db, const QString& sql);

    // A supplier invoice of this company with `positions` lines (scv 1..n).
    void addInvoice(const QString& nr, int positions);

private:
    std::unique_ptr<TestDatabase> m_company2;
    std::unique_ptr<TestDatabase> m_mgm;
};

} // namespace yrk::test
