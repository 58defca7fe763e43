#pragma once
// The context every list form runs in: the row of the report catalogue that
// opened it. A list form takes no parameter; while it runs it reads the
// report code (and, for some, the class and the select fragments) of the
// catalogue's current row, and defaults its period through the catalogue's
// period query. The catalogue installs itself as the context when it is
// created; without one the row is empty and no code of a list matches.

#include <QString>

namespace yrk::db {
class Dataset;
}

namespace yrk::listbase {

struct CatalogueRow {
    QString raport; // the report code
    QString denRaport;
    QString aplicatie;
    QString clasa;
    QString standardSelect; // standard_select
    QString renomSelect;    // renom_select
};

class ReportContext {
public:
    virtual ~ReportContext() = default;
    virtual CatalogueRow catalogueRow() const = 0;
    // The accounting period query (data_co, data_end); not opened. nullptr
    // when the context has none.
    virtual db::Dataset* dsPerioada() = 0;
};

// A context of one fixed row, to run a member list without the catalogue
// (headless runs and benchmarks): the row as set, the period query given.
class FixedReportContext : public ReportContext {
public:
    CatalogueRow catalogueRow() const override { return row; }
    db::Dataset* dsPerioada() override { return perioada; }

    CatalogueRow row;
    db::Dataset* perioada = nullptr; // not owned
};

// Not owned; nullptr removes it.
void setReportContext(ReportContext* context);
ReportContext* reportContext();
CatalogueRow currentCatalogueRow(); // empty without a context

} // namespace yrk::listbase
