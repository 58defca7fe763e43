#pragma once
// The IATA settlement file: one fixed-width line per ticket or refund. Its
// layout changed on 1 July 2016; an invoice is read with the layout of its
// date.

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace yrk::importers::iata {

struct Field {
    const char* column;
    int start;  // 1-based; 0: the field is not in the line
    int length;
    const char* constant = nullptr; // the value of a field not in the line
};

// Invoices dated from this day on are read with the newer layout.
inline const QDate kCutOff{2016, 7, 1};

const std::vector<Field>& olderLayout();
const std::vector<Field>& newerLayout();
const std::vector<Field>& layoutFor(const QDate& invoiceDate);

// The fields of one line; a line shorter than a field's start gives "".
std::vector<QString> cut(const QString& line, const std::vector<Field>& layout);

} // namespace yrk::importers::iata
