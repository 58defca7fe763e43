/*
 * Helpers used by the stock list forms: building, filling and reading the multi-select lists, and
 * producing ready-made descriptions and codes for the frame. A form creates its lists and lookups
 * once, refills them with fillPickList() when shown, and collects the picks with selectedItems()
 * when a list is run. The descriptions only return data; keepOpenAfterOk() changes the buttons of
 * a form that already exists.
 */
#include "suite_lists/stock/stocklists.h"

#include "core/dmyrk.h"
#include "platform/db/dataset.h"
#include "platform/ui/errorreport.h"
#include "platform/ui/services.h"

#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>

namespace yrk::suite_lists {

QListWidget* makePickList(QWidget* parent, const char* name)
{
    auto* l = new QListWidget(parent);
    l->setObjectName(QString::fromLatin1(name));
    // Extended selection means a plain click replaces the picks and Ctrl adds to them, which is
    // what the hint tells the user.
    l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    l->setToolTip(QStringLiteral("Pt selectare multipla tineti apasat tasta CTRL"));
    return l;
}

void fillPickList(db::Dataset* ds, QListWidget* list, const QString& field)
{
    // Set up before the query, so the dataset is closed even when requery() throws. In that case
    // the list has not been cleared yet and keeps its old items.
    const auto closeLookup = qScopeGuard([ds] { ds->close(); });
    ds->requery();
    list->clear();
    for (ds->first(); !ds->eof(); ds->next())
        list->addItem(ds->value(field).toString());
}

QStringList selectedItems(const QListWidget* list)
{
    QStringList out;
    // Walks the items by row because the order must follow the list, not the order of the clicks.
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->isSelected())
            out << list->item(i)->text();
    }
    return out;
}

listbase::ListCode notYetCode(QStringList codes)
{
    listbase::ListCode c;
    c.codes = std::move(codes);
    // Returning false is what ends the run: runCode() leaves before it touches a dataset.
    c.check = [](listbase::TListForm&) {
        ui::dialogs().information(QStringLiteral("Functie in curs de elaborare....."));
        return false;
    };
    return c;
}

listbase::ListFormDescription stockPeriodDescription(const char* className, const char* objectName, const char* caption)
{
    listbase::ListFormDescription d;
    d.className = QString::fromLatin1(className);
    d.objectName = QString::fromLatin1(objectName);
    d.caption = QString::fromLatin1(caption);
    d.startCaption = QStringLiteral("Data de Inceput");
    d.endCaption = QStringLiteral("Data de Sfarsit");
    d.period = listbase::PeriodPolicy::LockDateMonth;
    // Only the first two dates come from the form; the other four are today.
    d.dataList = [](const QDate& start, const QDate& end, const QDate& today) {
        return listbase::ListPeriod{start, end, today, today, today, today};
    };
    d.partnerFilter = QStringLiteral("true");
    d.connections = {
        {QStringLiteral("dseu"), QStringLiteral("RDSCEu")},
        {QStringLiteral("dsdata_list"), QStringLiteral("RvDSCData_list")},
    };
    return d;
}

listbase::ListFormDescription objectListDescription(const char* className, const char* objectName, const char* caption,
                                                    const char* project, const char* eu)
{
    listbase::ListFormDescription d;
    d.className = QString::fromLatin1(className);
    d.objectName = QString::fromLatin1(objectName);
    d.caption = QString::fromLatin1(caption);
    d.project = QString::fromLatin1(project);
    d.partners = false;
    d.groups = false;
    d.startCaption = QStringLiteral("DataIncep");
    d.endCaption = QStringLiteral("DataSfarsit");
    d.period = listbase::PeriodPolicy::LockDateMonth;
    // The caller chooses the layouts' name for the company only; the name for the period is fixed.
    d.connections = {
        {QStringLiteral("dseu"), QString::fromLatin1(eu)},
        {QStringLiteral("dsdata_list"), QStringLiteral("Rvdsdata_list")},
    };
    return d;
}

db::Dataset* makeLookup(QObject* owner, const char* name, const char* sql)
{
    // Without the data module the dataset is created with a null connection.
    auto* ds = new db::Dataset(core::dmYRK ? core::dmYRK->conYRK : nullptr, owner);
    ds->setObjectName(QString::fromLatin1(name));
    ds->setSql(QString::fromLatin1(sql));
    ds->setReadOnly(true);
    return ds;
}

void keepOpenAfterOk(listbase::TListForm* form)
{
    // Drops every connection from this button to the form, so it has to come first; otherwise the
    // frame's own OK step would run as well as okKeepingOpen.
    QObject::disconnect(form->BitBtn2, nullptr, form, nullptr);
    QObject::connect(form->BitBtn2, &QPushButton::clicked, form, &listbase::TListForm::okKeepingOpen);
    QObject::connect(form->BitBtn3, &QPushButton::clicked, form, &QWidget::close);
}

} // namespace yrk::suite_lists
