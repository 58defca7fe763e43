#pragma once
// What the stock list forms share: the multi-select pick lists and their
// filling, the codes that only answer with a message, the description of a
// period list that reads the stock views, and the OK of a form that stays
// open beside the catalogue.

#include "listbase/listform.h"

#include <QStringList>
#include <functional>

class QListWidget;

namespace yrk::suite_lists {

// A multi-select list with the hint the stock lists show.
QListWidget* makePickList(QWidget* parent, const char* name);
// The list refilled with `field` of every row of `ds` (picks cleared); the
// dataset is closed afterwards, also on failure.
void fillPickList(db::Dataset* ds, QListWidget* list, const QString& field);
// The picked items of a multi-select list, in the list's order.
QStringList selectedItems(const QListWidget* list);

// Codes offered by the catalogue that answer "Functie in curs de
// elaborare....." and list nothing.
listbase::ListCode notYetCode(QStringList codes);

// A period list of the stock views: the two dates captioned as the stock
// lists caption them, defaulting to the accounting month; the list period
// is the picked one, the other dates of data_list today; every article is
// offered by the article chooser; the company and the period reach the
// layouts as RDSCEu and RvDSCData_list.
listbase::ListFormDescription stockPeriodDescription(const char* className, const char* objectName,
                                                     const char* caption);

// An inventory-object list: no partner boxes, the two dates captioned
// "DataIncep" and "DataSfarsit" defaulting to the accounting month, the
// company and the period reaching the layouts as `eu` and `dataList`.
listbase::ListFormDescription objectListDescription(const char* className, const char* objectName, const char* caption,
                                                    const char* project, const char* eu);

// A read-only lookup of the lists' connection, owned by `owner`.
db::Dataset* makeLookup(QObject* owner, const char* name, const char* sql);

// OK runs the frame's step (a period upside down refused, a failure
// reported) and leaves the form shown; Cancel hides it.
void keepOpenAfterOk(listbase::TListForm* form);

} // namespace yrk::suite_lists
