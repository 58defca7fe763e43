#pragma once
// What is left to pay on a supplier document, from the amounts of its header,
// all in the document's currency. Each meaning of "the rest" is one function
// here, built on the same sum; the editors, lists, payment menus, payment
// generators and reductions each ask the one they mean.

#include "platform/db/params.h"

#include <QString>
#include <QVariantList>
#include <optional>
#include <utility>

namespace yrk::db {
class Dataset;
}

namespace yrk::docbase {

// The header amounts that decide the rest; an absent or empty column reads 0.
struct InvoiceFigures {
    double valMon = 0;
    double valMonTva = 0;
    double valMonMarfa = 0;
    double valMonPl = 0;
    double valMonInc = 0;
    double valMonPlPreviz = 0;
    double valMonIncPreviz = 0;
    double valMonDiminNegru = 0;
    double valMonDiminRosu = 0;
    // The header's own total, as typed: 0 where valMon is its lines'.
    double valMonTastat = 0;
    // The VAT in valMon its supplier is not owed: the VAT charged in
    // reverse, as the database decides it for every reader
    // (o_doc_tva_nedatorata).
    double tvaNedatorata = 0;

    // From the current record of a dataset holding `doc` columns. An empty
    // val_mon is the value of the document's lines: val_mon_pozitii when the
    // dataset carries it, else as the database computes it for the
    // record's key (nothing for a document not yet saved). The VAT not owed
    // likewise: tva_nedatorata when the dataset carries it (a list reading
    // view_doc_tva_nedatorata), else the database's answer for the header as
    // it stands and the lines as saved.
    static InvoiceFigures fromDataset(const db::Dataset& ds);
    // What the database said of a record's figures, the values of the
    // record it was asked for, and when: what the program had written by
    // then (db::Connection::writeGeneration: a line written since moves
    // them) and how often the record's dataset had been read
    // (db::Dataset::readCount: a document read again may have been changed
    // by another clerk).
    struct Answer {
        QVariantList askedFor;
        quint64 writes = 0;
        quint64 reads = 0;
        double valoarePozitii = 0;
        double tvaNedatorata = 0;
    };
    // An editor's header: fromDataset() answered from `kept` when it was
    // read for the values the record holds now, nothing written and the
    // record not read again since (a header being typed); otherwise asked,
    // and kept there. What a list the header stands in carries of the
    // figures is not taken: the record may be typed, its lines changed.
    static InvoiceFigures fromDataset(const db::Dataset& ds, std::optional<Answer>& kept);
    // The statement fromDataset() asks the database with for the current
    // record, for reading it ahead with others; whether it asks at all.
    static std::pair<QString, db::Params> databaseRead(const db::Dataset& ds);
    // The same for the dataset's row `row`, as it was read.
    static std::pair<QString, db::Params> databaseRead(const db::Dataset& ds, int row);
    static bool asksDatabase(const db::Dataset& ds);

    // The net reductions: black less red.
    double reduceriNete() const { return valMonDiminNegru - valMonDiminRosu; }

private:
    // `header`: an editor's header, which asks the database whatever its
    // dataset carries (fromDataset with `kept`).
    static InvoiceFigures figures(const db::Dataset& ds, std::optional<Answer>& kept, bool header);
};

// Value + collected − paid − black reductions + red reductions: what payments
// and reductions have not covered, before any VAT step. Unrounded. The rest
// an external invoice's editor shows.
double soldNeacoperit(const InvoiceFigures& f);

// soldNeacoperit less the VAT its supplier is not owed: what the payment
// menus test before they offer a payment. Unrounded.
double restNeachitat(const InvoiceFigures& f);

// restNeachitat less the scheduled payments and plus the scheduled
// collections: what the supplier is still owed once the schedule runs, by
// the header's amounts alone. The header lists' "rest de plata" shows it,
// and the editor's totals while an invoice is new (restInEditor otherwise).
double restDePlata(const InvoiceFigures& f);

// The rest an invoice editor shows, from the document's current rest as the
// database keeps it for every list, truth and chooser (restMonCom: the value
// of its header, or of its lines when the header states none, less the VAT
// its supplier is not owed, what was paid and collected, guarantees
// included, and the reductions): less the scheduled payments and plus the
// scheduled collections of the header, as restDePlata. `valoareSalvata` is
// the value that rest was read for; a value typed in the header since moves
// the rest by as much (an empty one stands for the saved value).
double restInEditor(const InvoiceFigures& f, double restMonCom, double valoareSalvata, bool valMonTyped);

// restNeachitat as a payment generator proposes it: the sum rounded to cents
// (ties to even), the VAT not owed rounded and taken off after.
double restPropus(const InvoiceFigures& f);

// The regularisation's rest: restPropus less the scheduled payments too,
// rounded once more after the VAT step.
double restReglare(const InvoiceFigures& f);

} // namespace yrk::docbase
