#pragma once
// What the tests of the customers' receivable lists share: the catalogue's
// fixture on a fresh demo company with the suite's lists registered, the
// catalogue shown for "Clienti", a script for the modal forms, and the rows
// a layout was handed, in a form a test compares.

#include "core/lists/listsfixture.h"
#include "reports/reportsfixture.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>

namespace yrk::report {
class ReportData;
}
namespace yrk::suite_lists {
class TAccountChooser;
}

namespace yrk::test {

class ReceivablesFixture {
public:
    ReceivablesFixture();

    ReportsFixture& reports() { return m_fx; }
    ModalScript& script() { return *m_script; }
    // A fresh script: the doubles ignore a chooser shown twice to one script.
    ModalScript& newScript();
    // The catalogue shown again for another application's lists.
    void showCatalogue(const QString& aplicatie);
    // The layouts run since the runner was last cleared, in order.
    QStringList layouts();
    // The first day of the month of CTR-ERR1, the supply invoice the demo
    // keeps with a position without an account (dated from the build day).
    QDate missingAccountMonth();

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

// The group of the lists' company: a second company and the management
// database, made from their templates and kept while the object lives; the
// management connection and the company database's name (gBazaDate) point
// at them until then.
class Group {
public:
    explicit Group(ReceivablesFixture& fx);
    ~Group();

    TestDatabase company2;
    TestDatabase mgm;
};

// The rows a connection handed to the layout, the columns joined by "|"
// (amounts with two decimals), sorted.
QStringList sortedRows(const report::ReportData* data, const QStringList& columns);

// The rows that name a document of the 2021 receivables demo ("CR-21"): the
// lists read every open document up to their end date, older demos' too.
QStringList only2021(const QStringList& rows);

// Selects the chooser's rows whose key columns, joined by "|", are listed.
void selectRows(suite_lists::TAccountChooser& c, const QStringList& keys);
// A script step that selects rows of a chooser and presses "Ok"; for a
// chooser that stays open, it is then closed.
ModalScript::Action pick(const QStringList& keys);

} // namespace yrk::test
