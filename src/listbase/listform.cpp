#include "listbase/listform.h"

#include "core/choosers/multiselect.h"
#include "core/dmyrk.h"
#include "core/globals.h"
#include "core/listsql.h"
#include "core/traducere.h"
#include "nomenclatures/frmdatasourcetoexcel.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/ui/datebox.h"
#include "platform/ui/errorreport.h"
#include "platform/ui/services.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <memory>

namespace yrk::listbase {

namespace {

ReportContext*& contextSlot()
{
    static ReportContext* context = nullptr;
    return context;
}

QString nonEmpty(const QString& a, const QString& b)
{
    return a.isEmpty() ? b : a;
}

} // namespace

void setReportContext(ReportContext* context)
{
    contextSlot() = context;
}
ReportContext* reportContext()
{
    return contextSlot();
}
CatalogueRow currentCatalogueRow()
{
    return contextSlot() ? contextSlot()->catalogueRow() : CatalogueRow{};
}

QString exportFolder()
{
    const QString configured = qEnvironmentVariable("YRK_EXPORT_DIR");
    if (!configured.isEmpty())
        return configured;
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return docs.isEmpty() ? QDir::homePath() : docs;
}

QString connectionNameOf(const QString& datasetName)
{
    QString rest = datasetName.startsWith(QLatin1String("ds")) ? datasetName.mid(2) : datasetName;
    if (!rest.isEmpty())
        rest[0] = rest[0].toUpper();
    return QStringLiteral("RvCon") + rest;
}

TListForm::TListForm(ListFormDescription description, QWidget* parent) : ui::Form(parent), m_d(std::move(description))
{
    setObjectName(m_d.objectName);
    setWindowTitle(m_d.caption);
    db::Connection* conn = core::dmYRK ? core::dmYRK->conYRK : nullptr;

    const auto makeDataset = [&](const QString& name, const QString& sql) {
        auto* ds = new db::Dataset(conn, this);
        ds->setObjectName(name);
        ds->setSql(sql);
        ds->setReadOnly(true);
        return ds;
    };
    m_dseu = makeDataset(QStringLiteral("dseu"), QStringLiteral(R"(select * from eu)"));
    m_dsdata_list = makeDataset(QStringLiteral("dsdata_list"), QStringLiteral(R"(select *  from data_list)"));
    for (const ListCode& c : m_d.codes) {
        for (const QString& name :
             {c.dataset, c.normal.dataset, c.lei ? c.lei->dataset : QString(), c.exportSql.dataset}) {
            if (!name.isEmpty() && !m_datasets.contains(name))
                m_datasets.insert(name, makeDataset(name, m_d.storedSql.value(name)));
        }
        for (const QString& name : c.opens) {
            if (!m_datasets.contains(name))
                m_datasets.insert(name, makeDataset(name, m_d.storedSql.value(name)));
        }
    }
    // A dataset a member fills for rows of its own (not in the codes'
    // table) is made from its stored statement as well.
    for (auto it = m_d.storedSql.cbegin(); it != m_d.storedSql.cend(); ++it) {
        if (!m_datasets.contains(it.key()))
            m_datasets.insert(it.key(), makeDataset(it.key(), it.value()));
    }

    Label1 = new QLabel(m_d.startCaption, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(m_d.endCaption, this);
    Label2->setObjectName(QStringLiteral("Label2"));
    cxDateEdit1 = ui::dateBox(this, "cxDateEdit1");
    cxDateEdit2 = ui::dateBox(this, "cxDateEdit2");
    const auto box = [this](const char* name, const QString& caption, bool shown) {
        auto* b = new QCheckBox(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setVisible(shown);
        return b;
    };
    chp = box("chp", QStringLiteral("Selectie parteneri"), m_d.partners);
    chgrp = box("chgrp", QStringLiteral("Selectie grupe parteneri"), m_d.groups);
    chloc = box("chloc", QStringLiteral("Selectie loc"), m_d.places);
    chc = box("chc", QStringLiteral("Selectie conturi"), false);
    chbLei = box("chbLei", QStringLiteral("Conversie Lei"), false);
    chbxls = box("chbxls", QStringLiteral("Export Excel"), m_d.exportBox);
    lblexport = new QLabel(QStringLiteral("Asteptati, se exporta datele ..."), this);
    lblexport->setObjectName(QStringLiteral("lblexport"));
    lblexport->setVisible(false);
    BitBtn2 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setDefault(true);
    BitBtn3 = new QPushButton(QStringLiteral("Cancel"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    connect(BitBtn2, &QPushButton::clicked, this, &TListForm::ok);
    connect(BitBtn3, &QPushButton::clicked, this, [this] { setModalResult(ui::ModalResult::Cancel); });

    auto* grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(cxDateEdit1, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(cxDateEdit2, 1, 1);
    auto* boxes = new QVBoxLayout;
    for (QCheckBox* b : {chp, chgrp, chloc, chc, chbLei, chbxls})
        boxes->addWidget(b);
    m_boxes = boxes;
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);
    auto* main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addLayout(boxes);
    main->addWidget(lblexport);
    main->addStretch();
    main->addLayout(buttons);
    Label1->setVisible(m_d.showStart);
    cxDateEdit1->setVisible(m_d.showStart);
    Label2->setVisible(m_d.showEnd);
    cxDateEdit2->setVisible(m_d.showEnd);
    resize(360, 260);
}

const ListCode* TListForm::codeFor(const QString& raport) const
{
    for (const ListCode& c : m_d.codes) {
        if (c.codes.contains(raport))
            return &c;
    }
    return nullptr;
}

db::Dataset* TListForm::dataset(const QString& name) const
{
    return m_datasets.value(name);
}

db::Dataset* TListForm::freshDataset(const QString& name)
{
    // The same object, closed and set back to its stored statement: members
    // keep pointers to their datasets, and the columns an earlier code's
    // statement brought go with that statement when this one opens.
    db::Dataset* ds = m_datasets.value(name);
    if (!ds)
        return nullptr;
    ds->close();
    ds->setSql(m_d.storedSql.value(name));
    return ds;
}

QString TListForm::connectionName(const QString& datasetName) const
{
    return m_d.connections.value(datasetName, connectionNameOf(datasetName));
}

namespace {

// A project set beside the program is taken from there when it is there;
// otherwise the relative name, which the engine looks for against the
// current folder and then beside the program.
QString projectFile(const QString& project, bool besideProgram)
{
    const QString relative = QStringLiteral("rpt_yrk\\") + project + QStringLiteral(".rav");
    if (!besideProgram)
        return relative;
    const QString beside =
        QCoreApplication::applicationDirPath() + QStringLiteral("/rpt_yrk/") + project + QStringLiteral(".rav");
    return QFileInfo::exists(beside) ? beside : relative;
}

} // namespace

QString TListForm::projectPath() const
{
    return projectFile(m_d.project, m_d.projectBesideProgram);
}

QString TListForm::projectPath(const ListCode& code) const
{
    if (code.project.isEmpty())
        return projectPath();
    return projectFile(code.project, code.projectBesideProgram);
}

void TListForm::formShow()
{
    const QDate today = ui::clock().today();
    switch (m_d.period) {
    case PeriodPolicy::LockDateMonth: {
        const QDate start = core::gDataCoContabilitate.isValid() ? core::gDataCoContabilitate : today;
        cxDateEdit1->setDate(start);
        cxDateEdit2->setDate(start.addMonths(1).addDays(-1));
        break;
    }
    case PeriodPolicy::CataloguePeriodOnce:
        if (!m_shownOnce) {
            QDate start = today, end = today;
            if (ReportContext* ctx = reportContext(); ctx && ctx->dsPerioada()) {
                db::Dataset* p = ctx->dsPerioada();
                p->requery();
                if (!p->isEmpty()) {
                    start = p->value(QStringLiteral("data_co")).toDate();
                    end = p->value(QStringLiteral("data_end")).toDate();
                }
                p->close();
            }
            cxDateEdit1->setDate(start);
            cxDateEdit2->setDate(end);
        }
        break;
    case PeriodPolicy::CatalogueEndOnce:
        if (!m_shownOnce) {
            QDate end = today;
            if (ReportContext* ctx = reportContext(); ctx && ctx->dsPerioada()) {
                db::Dataset* p = ctx->dsPerioada();
                p->requery();
                if (!p->isEmpty())
                    end = p->value(QStringLiteral("data_end")).toDate();
                p->close();
            }
            cxDateEdit1->setDate(end);
            cxDateEdit2->setDate(end);
        }
        break;
    case PeriodPolicy::Today:
        cxDateEdit1->setDate(today);
        cxDateEdit2->setDate(today);
        break;
    }
    m_shownOnce = true;
    showBoxesForCode();
}

void TListForm::formActivate()
{
    core::traducereLaActivare(this);
}

void TListForm::showBoxesForCode()
{
    const ListCode* c = codeFor(currentCatalogueRow().raport);
    setBoxShown(chc, c && (c->accounts || c->builder == Builder::Agent));
    setBoxShown(chp, m_d.partners && (!c || c->partnerChoosers));
    setBoxShown(chgrp, m_d.groups && (!c || c->partnerChoosers));
    setBoxShown(chbLei, c && c->lei.has_value());
}

void TListForm::addBox(QCheckBox* box)
{
    m_boxes->insertWidget(m_boxes->indexOf(chbxls), box);
}

void TListForm::setBoxShown(QCheckBox* box, bool shown)
{
    box->setVisible(shown);
    if (!shown)
        box->setChecked(false);
}

bool TListForm::lei() const
{
    return chbLei->isChecked() && chbLei->isVisibleTo(this);
}

QString TListForm::whereFor(const ListCode& code, WhereKind kind) const
{
    switch (kind) {
    case WhereKind::Base:
        return m_d.baseWhere ? m_d.baseWhere(currentCatalogueRow()) : QString();
    case WhereKind::Fixed:
        return code.fixedWhere;
    case WhereKind::None:
        break;
    }
    return {};
}

void TListForm::ok()
{
    okKeepingOpen();
    // The dialog closes after OK, whatever the step came to.
    setModalResult(ui::ModalResult::Ok);
    if (!isModal())
        close();
}

QList<std::pair<const QDateEdit*, const QDateEdit*>> TListForm::periodPickers() const
{
    if (m_d.twoEndDates || !cxDateEdit1->isVisibleTo(this) || !cxDateEdit2->isVisibleTo(this))
        return {};
    return {{cxDateEdit1, cxDateEdit2}};
}

void TListForm::okKeepingOpen()
{
    // A period typed upside down is refused for every member alike, before
    // its own step asks, writes or prints anything.
    if (periodInOrder())
        ui::runReported([this] { runOk(); });
}

bool TListForm::periodInOrder()
{
    // A period typed upside down would list a balance at one of its dates
    // under a reversed heading, with nothing moved in between.
    for (const auto& [start, end] : periodPickers())
        if (start->date() > end->date()) {
            ui::dialogs().information(QStringLiteral("Data de inceput trebuie sa fie anterioara datei de sfarsit"));
            return false;
        }
    return true;
}

void TListForm::runOk()
{
    const QString folder = QDir::currentPath();
    // The period the run writes and the rows it reads belong together: the
    // write begins a transaction of the lists' connection, so that another
    // user's run cannot slip its period in between, and the transaction ends
    // (the period row read with it) before any window shows, so that the
    // other user waits no longer than this reading.
    core::ListReading reading(periodRowReader());
    const auto finalStep = qScopeGuard([&] {
        closeDatasets();
        QDir::setCurrent(folder);
    });
    // The code is read as OK is pressed: a form left open beside the
    // catalogue runs the row picked since.
    const CatalogueRow row = currentCatalogueRow();
    const ListCode* code = codeFor(row.raport);
    m_run = report::ReportRun(code ? projectPath(*code) : projectPath());
    if (code && code->lei && lei() && !code->leiProject.isEmpty())
        m_run.setProject(projectFile(code->leiProject, code->leiProjectBesideProgram));
    // Set by a lei variant, emptied by the plain one on the same project.
    m_run.setParam(QStringLiteral("ConversieLei"),
                   code && code->lei && lei() ? QStringLiteral("-Conversie Lei-") : QString());
    m_run.setParam(QStringLiteral("Versiunea"), QLocale().toString(core::gDataVersiune, QLocale::ShortFormat));
    if (!code)
        return;
    m_dseu->requery();
    runCode(*code);
    core::ListReading::end();
}

std::function<void()> TListForm::periodRowReader()
{
    m_periodRead = false;
    return [this] {
        // Read in the transaction that wrote it; a period written on another
        // session is read once that one has committed (runLayout).
        if (!core::ListReading::readingOn(m_dsdata_list->connection()))
            return;
        m_dsdata_list->requery();
        m_periodRead = true;
    };
}

void TListForm::runCode(const ListCode& code)
{
    if (code.check && !code.check(*this))
        return;
    QString where = whereFor(code, code.where);
    // What the clerk chooses or names comes before anything of the run is
    // written (a hook may write the period): the run's transaction never
    // waits for him.
    if (code.accounts && chc->isChecked() && chc->isVisibleTo(this))
        chooseAccounts(code, where);
    const bool exporting = chbxls->isChecked() && chbxls->isVisibleTo(this) && code.exportKind != ExportKind::None;
    const QString file = exporting ? askWorkbookFile() : QString();
    if (exporting && file.isEmpty())
        return;
    if (code.before)
        code.before(*this);
    if (exporting) {
        exportCode(code, where, file);
        return;
    }
    print(code, where);
}

bool TListForm::chooseAccounts(const ListCode& code, QString& where)
{
    where = code.accounts->baseWhere;
    core::ListReading::end();
    auto& chooser = core::multiSelect(QStringLiteral("TfrmContsConta_Select"));
    chooser.setConnection(core::dmYRK->conYRK);
    core::dmYRK->conYRK->exec(QStringLiteral(R"(drop table if exists temp_cont_listare)"));
    chooser.setCreateSql(code.accounts->createSql);
    chooser.setListSql(QStringLiteral(R"(select * from  temp_cont_listare)"));
    if (chooser.showModal() != ui::ModalResult::Ok)
        return false;
    where += QStringLiteral(" ") + QStringLiteral("and ") + code.accounts->condition;
    return true;
}

bool TListForm::build(const ListCode& code, const ListSql& sql, const QString& where, db::Dataset* ds, DateRule rule)
{
    return build(code, sql, where, ds, rule, code.builder, m_d.partnerFilter);
}

bool TListForm::build(const ListCode& code, const ListSql& sql, const QString& where, db::Dataset* ds, DateRule rule,
                      Builder builder, const QString& filter)
{
    if (code.fill) {
        core::gFiltrat.clear();
        return code.fill(*this, ds);
    }
    QDate start = cxDateEdit1->date();
    const QDate end = cxDateEdit2->date();
    if (rule == DateRule::MonthOfEnd) {
        start = QDate(end.year(), end.month(), 1);
        cxDateEdit1->setDate(start);
    }
    const QDate today = ui::clock().today();
    const auto& dates = code.dataList ? code.dataList : m_d.dataList;
    const ListPeriod p = dates ? dates(start, end, today) : ListPeriod{start, end, start, end, start, end};
    core::TdmYRK& dm = *core::dmYRK;
    const bool partners = chp->isChecked() && chp->isVisibleTo(this);
    const bool groups = chgrp->isChecked() && chgrp->isVisibleTo(this);
    switch (builder) {
    case Builder::PartnerPlace: {
        const bool places = chloc->isChecked() && chloc->isVisibleTo(this);
        return dm.CreateSql1(filter, partners, groups, places, sql.view, sql.select, where, sql.order, ds, p.incep,
                             p.sf, p.incepF, p.sfF, p.incepBal, p.sfBal);
    }
    case Builder::Article:
        return dm.CreateSqlArticol(filter, partners, groups, sql.view, sql.select, where, sql.order, ds, p.incep, p.sf,
                                   p.incepF, p.sfF, p.incepBal, p.sfBal);
    case Builder::ArticlePg:
        return dm.CreateSqlArticolPg(filter, partners, groups, sql.view, sql.select, where, sql.order, ds, p.incep,
                                     p.sf, p.incepF, p.sfF, p.incepBal, p.sfBal);
    case Builder::PartnerArticle:
        return dm.CreateSqlPartenerArticol(filter, groups, partners, sql.view, sql.select, where, sql.order, ds,
                                           p.incep, p.sf, p.incepF, p.sfF, p.incepBal, p.sfBal);
    case Builder::Agent: {
        const bool agents = chc->isChecked() && chc->isVisibleTo(this);
        return dm.CreateSqlComisionar(filter, agents, sql.view, sql.select, where, sql.order, ds, p.incep, p.sf,
                                      p.incepF, p.sfF, p.incepBal, p.sfBal);
    }
    case Builder::Period:
        dm.scrie_data_list(p.incep, p.sf, p.incepF, p.sfF, p.incepBal, p.sfBal);
        [[fallthrough]];
    case Builder::Plain:
        core::gFiltrat.clear();
        ds->close();
        ds->setSql(sql.select + u' ' + where.trimmed() + u' ' + sql.order);
        ds->open();
        return true;
    case Builder::Partner:
        break;
    }
    return dm.CreateSql(filter, partners, groups, sql.view, sql.select, where, sql.order, ds, p.incep, p.sf, p.incepF,
                        p.sfF, p.incepBal, p.sfBal);
}

void TListForm::print(const ListCode& code, const QString& where)
{
    const bool useLei = lei() && code.lei;
    const ListSql& sql = useLei ? *code.lei : code.normal;
    // A code without a layout name of its own prints the layout named after
    // it; a code that picks among templates asks the clerk first, before the
    // list is read.
    QString layout = code.layout.isEmpty() ? currentCatalogueRow().raport : code.layout;
    if (useLei && !code.leiLayout.isEmpty())
        layout = code.leiLayout;
    if (code.chooseLayout)
        layout = code.chooseLayout(*this, layout);
    db::Dataset* ds = freshDataset(nonEmpty(sql.dataset, code.dataset));
    if (!build(code, sql, useLei ? nonEmpty(code.leiWhere, where) : where, ds, code.dates))
        return;
    if (code.built && !code.built(*this))
        return;
    m_run.setParam(QStringLiteral("Rpt_filtrat"), core::gFiltrat);
    if (code.printed)
        code.printed(*this);
    // What else the layout reads is opened for it.
    for (const QString& name : code.opens) {
        if (db::Dataset* other = dataset(name); other && !other->isOpen())
            other->open();
    }
    // A variant read through another dataset reaches the layout under the
    // code's own connection as well, so that one layout serves both.
    if (ds != dataset(code.dataset))
        m_run.setDataConnection(connectionName(code.dataset), ds);
    if (!layout.isEmpty())
        runLayout(layout);
}

void TListForm::runLayout(const QString& layout)
{
    // The run's reading ends here: the layout renders from what was read.
    core::ListReading::end();
    if (!m_periodRead || !m_dsdata_list->isOpen())
        m_dsdata_list->requery();
    m_run.setDataConnection(m_d.connections.value(QStringLiteral("dseu"), QStringLiteral("RvConEu")), m_dseu);
    m_run.setDataConnection(m_d.connections.value(QStringLiteral("dsdata_list"), QStringLiteral("RvConData_list")),
                            m_dsdata_list);
    for (auto it = m_datasets.cbegin(); it != m_datasets.cend(); ++it) {
        if (it.value()->isOpen())
            m_run.setDataConnection(connectionName(it.key()), it.value());
    }
    m_run.execute(layout);
}

void TListForm::exportCode(const ListCode& code, const QString& where, const QString& file)
{
    const ListSql& sql = code.exportLei && lei()              ? *code.exportLei
                         : code.exportKind == ExportKind::Own ? code.exportSql
                                                              : code.normal;
    QString exportWhere = where;
    if (code.exportKind == ExportKind::Own && !code.exportFixedWhere.isEmpty())
        exportWhere = code.exportFixedWhere;
    else if (code.exportKind == ExportKind::Own && code.exportWhere != code.where)
        exportWhere = whereFor(code, code.exportWhere);
    if (code.exportLei && lei() && !code.leiWhere.isEmpty())
        exportWhere = code.leiWhere;
    db::Dataset* ds = freshDataset(nonEmpty(sql.dataset, code.dataset));
    const QString filter = code.exportPartnerFilter.isEmpty() ? m_d.partnerFilter : code.exportPartnerFilter;
    writeWorkbook(
        this, ds, file,
        [&] {
            return build(code, sql, exportWhere, ds, code.exportDates, code.exportBuilder.value_or(code.builder),
                         filter);
        },
        lblexport);
}

QString askWorkbookFile()
{
    // The file dialog waits for the clerk outside any run's reading.
    core::ListReading::end();
    return ui::dialogs().saveFile(QString(), exportFolder() + QStringLiteral("/ExportDate"), QStringLiteral("*.xlsx"));
}

bool writeWorkbook(QWidget* owner, db::Dataset* ds, const QString& file, const std::function<bool()>& open,
                   QLabel* waitLabel)
{
    if (file.isEmpty())
        return false;
    {
        ui::WaitCursor wait;
        if (waitLabel)
            waitLabel->setVisible(true);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        const auto finalStep = qScopeGuard([&] {
            ds->close();
            if (waitLabel)
                waitLabel->setVisible(false);
        });
        if (!open())
            return false;
        // The rows are read: the run's transaction ends before the workbook
        // is written and the clerk is told.
        core::ListReading::end();
        auto* excel = ui::FormRegistry::instance().get<nomenclatures::TfrmDataSourceToExcel>(
            QStringLiteral("TfrmDataSourceToExcel"));
        std::unique_ptr<nomenclatures::TfrmDataSourceToExcel> local;
        if (!excel) {
            local = std::make_unique<nomenclatures::TfrmDataSourceToExcel>(owner);
            excel = local.get();
        }
        // Only the workbook is replaced, and only once it is written: a file
        // of exactly the typed name (a name without extension) is left alone.
        excel->flName = file;
        excel->DataSource1 = ds;
        excel->btnExportClick();
    }
    ui::dialogs().information(QStringLiteral("Exportat in ") + file + QStringLiteral(".xlsx"));
    return true;
}

bool exportToWorkbook(QWidget* owner, db::Dataset* ds, const std::function<bool()>& open, QLabel* waitLabel)
{
    return writeWorkbook(owner, ds, askWorkbookFile(), open, waitLabel);
}

void TListForm::closeDatasets()
{
    m_periodRead = false;
    m_dseu->close();
    m_dsdata_list->close();
    // A filter a chooser set on the client lasts one print.
    for (db::Dataset* ds : std::as_const(m_datasets)) {
        ds->clearFilter();
        ds->close();
    }
}

} // namespace yrk::listbase
