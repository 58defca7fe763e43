#pragma once
// The invoice editor open on a test supplier's invoice of a database of the
// test's own; the editor's entries run as a click would run them.

#include "invoices/frmfurnizorfactfi.h"
#include "invoices/invoicefixture.h"

#include <QDate>
#include <functional>

namespace yrk::test {

class ToolsFixture : public InvoiceFixture {
public:
    // Starts the program and writes the test supplier with its accounts.
    void startTools();
    // The editor on an invoice of the test supplier.
    invoices::TfrmFurnizorFactFI* open(const QString& nrDoc, const QDate& data = kData);
    // The older editor on its list of 2024, standing on the invoice.
    invoices::TfrmFurnizorFactFI* openOlder(const QString& nrDoc);
    invoices::TfrmFurnizorFactFI* editor() const { return m_ed; }
    // An invoice of the test supplier: extra columns and their values.
    void invoice(const QString& nrDoc, double valMon, const QString& columns = {}, const QString& values = {},
                 const QDate& data = kData);
    // Runs the entry `id` of the editor (its guard, then the action; what it
    // throws is reported as to the user).
    void run(const QString& id);
    // Runs `step` once the next modal window is up (a dialog of the action).
    static void whenModal(std::function<void()> step);

    static inline const QDate kData = QDate(2024, 3, 10);
    static inline const QString kFurnizor = QStringLiteral("TEST FURNIZOR SRL");

private:
    invoices::TfrmFurnizorFactFI* m_ed = nullptr;
};

} // namespace yrk::test
