#pragma once
// What the tests of the stock lists share: the catalogue's fixture shown for
// "Stoc" (or another application) with the suite's lists registered, a script for the modal forms,
// the catalogue's list form of a code, picks in its lists, and the rows a
// layout was handed in a form a test compares.

#include "reports/reportsfixture.h"

#include <QStringList>
#include <memory>

class QListWidget;

namespace yrk::report {
class ReportData;
}

namespace yrk::test {

class StockListsFixture {
public:
    explicit StockListsFixture(const QString& aplicatie = QStringLiteral("Stoc"));

    ReportsFixture& reports() { return m_fx; }
    ModalScript& script() { return *m_script; }

    // Shows the catalogue's list form of `code` (hidden and shown again, as
    // the catalogue opens it) and returns it.
    template <class F> F& form(const QString& code, const char* className)
    {
        m_fx.selectCode(code);
        auto* f = ui::FormRegistry::instance().get<F>(QString::fromLatin1(className));
        f->hide();
        f->show();
        return *f;
    }

private:
    ReportsFixture m_fx;
    std::unique_ptr<ModalScript> m_script;
};

// Picks the items (each must be listed).
void pick(QListWidget* list, const QStringList& items);

// The rows a connection handed to the layout, the columns joined by "|"
// (numbers with three decimals), in the order handed.
QStringList rowsOf(const report::ReportData* data, const QStringList& columns);
QStringList sorted(QStringList rows);

} // namespace yrk::test
