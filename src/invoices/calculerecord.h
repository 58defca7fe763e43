#pragma once
// The totals record beside the header of an invoice editor: the differences
// between the stated and the computed values, reductions, payments, the rest
// and the days to the due date. Held in memory and never saved (a dataset
// kept in edit state would count as an unposted record of the window). The
// boxes that show it, and the due-date check the invoice editors share.

#include "invoicetotals.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QLineEdit;
class QWidget;

namespace yrk::db {
class Dataset;
}

namespace yrk::invoices {

inline const QString kMesajScadenta = QStringLiteral("Data Scadentei trebuie sa fie ulterioara Datei Facturii");

class CalculeRecord : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void open() { m_open = true; }
    void close() { m_open = false; }
    bool isOpen() const { return m_open; }

    Totals totals;
    int zileScadenta = 0;

    void setTotals(const Totals& t);
    void setZileScadenta(int zile);

    // A read-only box named `name` showing one amount of the totals, written
    // again on every change of the record.
    QLineEdit* amountBox(const char* name, double Totals::*amount, QWidget* parent);
    // The box "ZileScadenta" of the days to the due date: the record's days
    // are written into it on every change, but not while days are being
    // typed in it; `left` runs when it loses the focus after days were typed
    // (where they apply), what it throws told to the user. Passing through
    // the box changes nothing.
    QLineEdit* zileScadentaBox(QWidget* parent, std::function<void()> left);
    // The whole number of days typed in the box; a box holding none shows
    // the record's days again and gives nothing.
    std::optional<int> typedZileScadenta();

signals:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_open = false;
    QLineEdit* m_zileBox = nullptr; // not owned
    std::function<void()> m_zileLeft;
};

// Whether the header's due date does not precede the invoice's date; false,
// with the user told so, when it does. Dates not filled are not compared.
bool scadentaDupaFactura(const db::Dataset& header);

} // namespace yrk::invoices
