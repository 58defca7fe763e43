#pragma once
// A report project: one file holding the named layouts of a screen, in the
// folder rpt_yrk beside the program. The file keeps the name the screens give
// it ("rpt_yrk\ListeFurnizori_Balante.rav") and holds JSON:
//
//   { "layouts": [ {
//       "name": "FZBalDet",
//       "page": { "size": "A4", "orientation": "landscape", "margins": [15, 12, 15, 12] },
//       "font": 9,
//       "title": "Balanta furnizori {Rpt_filtrat}",
//       "header": [ "{RvConEu.eu}", "Perioada: {RvConData_list.data_incep} - {RvConData_list.data_sf}" ],
//       "body": [ {
//           "connection": "RvConView_partener_bal",
//           "groups": [ { "field": "partener", "header": "Partener: {partener}" } ],
//           "columns": [ { "field": "nr_doc", "caption": "Numar", "width": 10 },
//                        { "field": "rest", "caption": "Rest", "format": "#,##0.00", "sum": true } ],
//           "totals": "Total general"
//       } ],
//       "footer": [ "Intocmit," ],
//       "pageFooter": "Pagina {Pagina} din {Pagini}"
//   } ] }
//
// A project of the catalogue's lists names the shared list heading once, at
// the top ("heading": "balance"), and a layout may name another; the heading
// ("commercial", "financial", "balance", "atDate", "noPeriod" or "none") says
// which period of the period table it shows (reportlayout.h). Such a layout
// is then a short declaration: title, columns, groups, totals.
//
// A section may instead print "lines" per row, and carry a "detail" section
// with a "link" object { "detail field": "master field" }; "newPage": true
// starts each of its rows on a new page; "totals": false prints no total row;
// "summary": true prints only the sums, its last group one footer line each.
// "currency" names the field of each row's currency (the sums are kept apart
// per currency), "amountsIn" the one currency of every amount ("Lei").
// A group may name what a group without a value is called ("none") and the
// field's caption as a column of a workbook of the same rows ("caption").
// A column with "keys": true prints once per key of the amounts its field
// holds by key ({"21%": 500.0}), captioned "Baza {cheie}" → "Baza 21%".
// Unknown keys are refused, so that a misspelt key does not go unnoticed.

#include "platform/db/error.h"
#include "platform/report/reportlayout.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace yrk::report {

// A report that cannot run: missing project, unknown layout, a connection or
// field the layout needs and does not get. The message is for the user.
class ReportError : public db::UserError {
public:
    using db::UserError::UserError;
};

class ReportProject {
public:
    // Finds the project as the screens name it (either slash, any case, the
    // extension ".rav" added when missing): an absolute path as it is, a
    // relative one against the current folder, then against the program's
    // folder. Throws ReportError when it is missing or cannot be read.
    static ReportProject load(const QString& name);
    static ReportProject loadFile(const QString& path, const QString& displayName = {});
    static ReportProject parse(const QByteArray& json, const QString& displayName);
    // The file a name resolves to, or an empty string.
    static QString resolve(const QString& name);

    const QString& name() const { return m_name; }
    const QString& path() const { return m_path; }
    QStringList layoutNames() const;
    bool hasLayout(const QString& layout) const; // any case
    // Throws ReportError naming the project when it has no such layout.
    const ReportLayout& layout(const QString& layout) const;

private:
    QString m_name;
    QString m_path;
    std::vector<ReportLayout> m_layouts;
};

} // namespace yrk::report
