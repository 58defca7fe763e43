#pragma once
// A company database with the program started on it, files written by the
// test into a folder of its own, and an open internal invoice whose header
// and positions an import action runs on.

#include "docbase/documentcontext.h"
#include "invoices/invoicefixture.h"
#include "platform/db/dataset.h"
#include "platform/ui/form.h"

#include <QTemporaryDir>
#include <QVariantList>
#include <memory>
#include <vector>

namespace yrk::test {

class ImportsFixture : public InvoiceFixture {
public:
    void startAll(const QString& emitent = QStringLiteral("YRK"));
    void stopAll();

    // Writes an internal invoice without positions and opens it.
    void openInvoice(const QString& nr = QStringLiteral("T1"), const QDate& date = QDate(2024, 3, 1),
                     const QString& partener = QStringLiteral("ALFA DISTRIBUTIE SRL"));
    docbase::DocumentContext& ctx() { return m_ctx; }
    db::Dataset& positions() { return *m_poz; }
    int refreshes() const { return m_refreshes; }

    // A workbook of the given rows (first row: the header) in the test's folder.
    QString xlsx(const QString& name, const std::vector<QVariantList>& rows);
    // A file of the given bytes in the test's folder.
    QString file(const QString& name, const QByteArray& bytes);
    QString path(const QString& name) const;

    // The rows of a table in load order, joined by '|' (null as "<null>"), as
    // the program's own connection sees them: its staging tables are its own.
    QStringList table(const QString& name);
    // How many rows the ordinary table `name` holds for every other session.
    int sharedCount(const QString& name);

    // Statements on the program's own connection, where its temporary
    // staging tables live (rows as rows() gives them).
    QStringList sessionRows(const QString& sql);
    void sessionExec(const QString& sql);

    // What the user was told since the last call, each as "kind: text" (the
    // file dialogs left out); forgets it.
    QStringList said();
    // The screen of `cls`, created on first use and shown.
    template <class T> T* shown(const QString& cls)
    {
        T* f = ui::FormRegistry::instance().get<T>(cls);
        if (f && !f->isVisible())
            f->show();
        return f;
    }
    // Daily BNR rates of a currency over a period (the demo rates follow
    // today's date; documents of a fixed date need their own).
    void addRates(const QString& moneda, const QDate& from, const QDate& to, double rate);

private:
    std::unique_ptr<QTemporaryDir> m_files;
    std::unique_ptr<db::Dataset> m_header;
    std::unique_ptr<db::Dataset> m_poz;
    docbase::DocumentContext m_ctx;
    int m_refreshes = 0;
};

} // namespace yrk::test
