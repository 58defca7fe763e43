#pragma once
// A test database with the program started on it, the payment screens and
// actions registered, and one supplier invoice whose header an action can be
// run on.

#include "docbase/documentaction.h"
#include "invoices/invoicefixture.h"
#include "platform/db/dataset.h"
#include "platform/ui/form.h"

#include <QStringList>
#include <QTimer>
#include <functional>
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

// Watches for windows shown modally while a step runs: each one, when it
// shows, is noted by its class name, handed to `inspect` and closed, so a
// test can drive a step that opens a modal window and see what it showed.
class ModalWatcher {
public:
    explicit ModalWatcher(QStringList classNames, std::function<void(ui::Form*)> inspect = {});
    ~ModalWatcher();
    const QStringList& shown() const { return m_shown; }

private:
    QStringList m_names;
    std::function<void(ui::Form*)> m_inspect;
    QStringList m_shown;
    QTimer* m_timer;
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
