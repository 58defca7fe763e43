/*
 * Finds the print templates stored for a template code and currency flag, and settles which one a
 * print button uses. Each rule function builds a TemplateQuestion, which runs the query on a
 * chooser window and closes it again however the function ends. The row under the cursor is copied
 * into a PrintTemplate first, so a result stays usable after its dataset has closed. Under rule
 * "count" the answer is then sorted by where the template is kept, which decides between the
 * report project and the report service. The data module must exist before templates are opened,
 * because its connection is taken at that moment.
 */
#include "frmalegetipizat.h"

#include "dmyrk.h"
#include "errorreport.h"
#include "frmprocedures.h"
#include "platform/db/error.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/navigator.h"
#include "platform/report/reportrun.h"
#include "platform/ui/services.h"
#include "traducere.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <memory>

namespace yrk::core {

using db::Dataset;
using db::ParamType;

namespace {

grid::ColumnSpec column(const QString& field, const QString& caption, bool readOnly = true)
{
    grid::ColumnSpec c;
    c.field = field;
    c.caption = caption;
    c.readOnly = readOnly;
    return c;
}

// The chooser a rule asks through: the one instance, or, while that one
// waits for the answer to an earlier question, a chooser of this question's
// own, so that the waiting chooser keeps its templates and its cursor. The
// template query closes however the rule ends.
class TemplateQuestion {
public:
    TemplateQuestion(const QString& pTipizat, bool pMoneda)
    {
        TfrmAlegeTipizat& one = alegeTipizat();
        // Visible and modal together mean that an earlier question is still inside showModal(),
        // whose event loop keeps running and can lead to a second question.
        if (one.isVisible() && one.isModal()) {
            m_own = std::make_unique<TfrmAlegeTipizat>();
            m_form = m_own.get();
        } else {
            m_form = &one;
        }
        m_form->openTemplates(pTipizat, pMoneda);
    }
    ~TemplateQuestion()
    {
        // "Ok" posts before it ends the dialog, so an edit still open here was not confirmed and
        // is discarded.
        if (m_form->dsTipizat->isEditing())
            m_form->dsTipizat->cancel();
        m_form->dsTipizat->close();
    }
    TemplateQuestion(const TemplateQuestion&) = delete;
    TemplateQuestion& operator=(const TemplateQuestion&) = delete;

    TfrmAlegeTipizat& form() { return *m_form; }
    Dataset& templates() { return *m_form->dsTipizat; }

private:
    // Members are destroyed after the destructor body has run, so m_form is still valid while the
    // query is closed there.
    std::unique_ptr<TfrmAlegeTipizat> m_own; // owned; only while the one instance waits
    TfrmAlegeTipizat* m_form = nullptr;      // not owned when it is the one instance
};

// Reads the row under the cursor, so a caller first makes sure that there is one.
PrintTemplate currentTemplate(const Dataset& ds)
{
    PrintTemplate t;
    t.raport = ds.field(QStringLiteral("raport")).asString();
    t.den_raport = ds.field(QStringLiteral("den_raport")).asString();
    t.r_java_service = ds.field(QStringLiteral("r_java_service")).asString();
    t.da_nu_r_java_service = ds.field(QStringLiteral("da_nu_r_java_service")).asBool();
    return t;
}

// The templates under rule "count" print where they are kept: by their
// report in the caller's project, or by their name at the report service.
// A chosen template may be kept in either place, never in neither.
enum class Kept { Default, Project, ReportService };

// The flag picks the place and the matching name must be filled: with da_nu_r_java_service set and
// r_java_service blank this throws, even if raport names a report. Anything but Chosen gives
// Default, a cancelled choice included, so callers must deal with Cancelled before they ask.
Kept whereKept(const TemplateChoice& choice)
{
    if (choice.outcome != TemplateChoice::Chosen)
        return Kept::Default;
    const PrintTemplate& t = choice.tipizat;
    if (t.da_nu_r_java_service && !t.r_java_service.trimmed().isEmpty())
        return Kept::ReportService;
    if (!t.da_nu_r_java_service && !t.raport.trimmed().isEmpty())
        return Kept::Project;
    throw db::UserError(QStringLiteral("Tipizatul \"%1\" nu numeste niciun raport, nici din proiectul local, "
                                       "nici din serviciul de rapoarte. Completati-l in raport_tipizate.")
                            .arg(t.den_raport.trimmed()));
}

} // namespace

TfrmAlegeTipizat::TfrmAlegeTipizat(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmAlegeTipizat"));
    setWindowTitle(QStringLiteral("frmAlegeTipizat"));

    // The connection may be null here, when the window is built without a data module;
    // openTemplates sets it again before it opens the query.
    dsTipizat = new Dataset(dmYRK ? dmYRK->pgConn : nullptr, this);
    dsTipizat->setObjectName(QStringLiteral("dsTipizat"));
    // A row whose discontinued is null is left out too, since "not null" yields null in SQL. The
    // order by den_raport defines which template is "first" for the rules below.
    dsTipizat->setSql(QStringLiteral(R"(
select * from raport_tipizate where tipizat = :pTipizat and da_nu_valuta = :pMoneda and not discontinued order by den_raport
)"));
    dsTipizat->setUpdateTable(QStringLiteral("raport_tipizate"), {QStringLiteral("id_raport_tipizate")});
    dsTipizat->setRefreshAfterPost(true);
    // Done at opening because it walks the fields of the result; the select takes every column of
    // the table, and all but two are locked.
    dsTipizat->afterOpen = [](Dataset& ds) {
        for (int i = 0; i < ds.fieldCount(); ++i) {
            db::Field& f = ds.fieldAt(i);
            f.readOnly = f.name() != QLatin1String("den_raport") && f.name() != QLatin1String("discontinued");
        }
    };

    m_grid = new grid::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("cxGrid1"));
    m_grid->setDataset(dsTipizat);
    grid::GridDescription g;
    g.columns = {column(QStringLiteral("den_raport"), QStringLiteral("DenumireRaport"), false),
                 column(QStringLiteral("raport"), QStringLiteral("Raport")),
                 column(QStringLiteral("tipizat"), QStringLiteral("Tipizat")),
                 column(QStringLiteral("da_nu_valuta"), QStringLiteral("Valuta")),
                 column(QStringLiteral("da_nu_email"), QStringLiteral("Email")),
                 column(QStringLiteral("discontinued"), QStringLiteral("Inactiv"), false)};
    g.options.appendAllowed = false;
    g.options.deleteAllowed = false;
    g.options.navigator = true;
    m_grid->setup(g);
    // The navigator has its own button list, so Insert and Delete are taken out here to match the
    // two options above.
    if (grid::Navigator* nav = m_grid->navigator()) {
        QList<grid::Navigator::Button> buttons = grid::Navigator::allButtons();
        buttons.removeAll(grid::Navigator::Insert);
        buttons.removeAll(grid::Navigator::Delete);
        nav->setButtons(buttons);
    }

    m_ok = new QPushButton(QStringLiteral("Ok"), this);
    m_ok->setObjectName(QStringLiteral("cxButton1"));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        runReported([&] {
            // A name typed or a template withdrawn in the grid is kept.
            if (dsTipizat->isEditing())
                dsTipizat->post();
            // If post throws, this line is skipped and the dialog stays open, so the clerk can
            // correct the row.
            setModalResult(ui::ModalResult::Ok);
        });
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(720, 360);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TfrmAlegeTipizat::~TfrmAlegeTipizat()
{
    // A chooser owned by a TemplateQuestion ends here as well and must not clear the pointer to
    // the shared one.
    if (frmAlegeTipizat == this)
        frmAlegeTipizat = nullptr;
}

void TfrmAlegeTipizat::openTemplates(const QString& pTipizat, bool pMoneda)
{
    // The dataset lives as long as the window, so an edit left from an earlier use is dropped
    // before the parameters change.
    if (dsTipizat->isEditing())
        dsTipizat->cancel();
    dsTipizat->close();
    dsTipizat->setConnection(dmYRK->pgConn);
    dsTipizat->setParam(QStringLiteral("pTipizat"), pTipizat, ParamType::Text);
    dsTipizat->setParam(QStringLiteral("pMoneda"), pMoneda, ParamType::Bool);
    dsTipizat->open();
}

void TfrmAlegeTipizat::formActivate()
{
    traducereLaActivare(this);
}

void TfrmAlegeTipizat::formClose()
{
    // Closing without "Ok" leaves the templates as they were.
    if (modalResult() != ui::ModalResult::Ok && dsTipizat->isEditing())
        dsTipizat->cancel();
}

// The instance is fetched from the registry at each call instead of trusting frmAlegeTipizat,
// which the destructor sets to null.
TfrmAlegeTipizat& alegeTipizat()
{
    auto& registry = ui::FormRegistry::instance();
    if (!registry.isRegistered(QStringLiteral("TfrmAlegeTipizat")))
        ui::registerFormClass<TfrmAlegeTipizat>(QStringLiteral("TfrmAlegeTipizat"));
    frmAlegeTipizat = registry.get<TfrmAlegeTipizat>(QStringLiteral("TfrmAlegeTipizat"));
    return *frmAlegeTipizat;
}

TemplateChoice chooseTemplateByCount(const QString& pTipizat, bool pMoneda)
{
    TemplateQuestion question(pTipizat, pMoneda);
    Dataset& ds = question.templates();
    TemplateChoice choice;
    const int count = ds.recordCount();
    if (count == 0) {
        choice.outcome = TemplateChoice::BuiltInDefault;
        return choice;
    }
    // With one row the test stops at the count and the window is not shown. With several, any
    // result but Ok counts as a cancel, closing the window included.
    if (count > 1 && question.form().showModal() != ui::ModalResult::Ok) {
        choice.outcome = TemplateChoice::Cancelled;
        return choice;
    }
    // The count was taken before the dialog, in which templates can be marked as discontinued, so
    // it no longer proves that a row is left.
    if (ds.isEmpty()) { // every template was withdrawn in the dialog
        choice.outcome = TemplateChoice::Cancelled;
        return choice;
    }
    choice.outcome = TemplateChoice::Chosen;
    choice.tipizat = currentTemplate(ds);
    return choice;
}

bool printByTemplateCount(const QString& pTipizat, bool pMoneda, report::ReportRun& run, const QString& defaultLayout,
                          const TemplateDocument& document)
{
    const TemplateChoice choice = chooseTemplateByCount(pTipizat, pMoneda);
    // Must come before whereKept, which would turn a cancelled choice into the default layout and
    // print it.
    if (choice.outcome == TemplateChoice::Cancelled)
        return false;
    switch (whereKept(choice)) {
    case Kept::Default:
        run.execute(defaultLayout);
        break;
    case Kept::Project:
        run.execute(choice.tipizat.raport.trimmed());
        break;
    case Kept::ReportService:
        // printDoc answers with an error text, empty on success. A failure is shown to the clerk
        // and the function still returns true, because false is kept for a closed chooser.
        if (const QString error = procedures().printDoc(document.dataDoc, document.tipDoc, document.nrDoc, false,
                                                        choice.tipizat.r_java_service.trimmed());
            !error.isEmpty())
            ui::dialogs().information(error);
        break;
    }
    return true;
}

std::optional<QString> layoutByTemplateCount(const QString& pTipizat, bool pMoneda, const QString& defaultLayout)
{
    const TemplateChoice choice = chooseTemplateByCount(pTipizat, pMoneda);
    if (choice.outcome == TemplateChoice::Cancelled)
        return std::nullopt;
    switch (whereKept(choice)) {
    case Kept::Default:
        return defaultLayout;
    case Kept::Project:
        return choice.tipizat.raport.trimmed();
    case Kept::ReportService:
        break;
    }
    // Reached through the ReportService case alone, as the other two return; a template that names
    // no report has already been refused by whereKept.
    throw db::UserError(QStringLiteral("Tipizatul \"%1\" este al serviciului de rapoarte, care nu tipareste aceasta "
                                       "lista. Alegeti un tipizat din proiectul local.")
                            .arg(choice.tipizat.den_raport.trimmed()));
}

// The flag alone decides here. The names come back as stored, whereas rule "count" trims them
// before printing.
std::optional<PrintTemplate> firstReportServiceTemplate(const QString& pTipizat, bool pMoneda)
{
    TemplateQuestion question(pTipizat, pMoneda);
    Dataset& ds = question.templates();
    for (ds.first(); !ds.eof(); ds.next())
        if (ds.field(QStringLiteral("da_nu_r_java_service")).asBool())
            return currentTemplate(ds);
    return std::nullopt;
}

PrintTemplate onlyTemplate(const QString& pTipizat, bool pMoneda)
{
    TemplateQuestion question(pTipizat, pMoneda);
    Dataset& ds = question.templates();
    // No row and two rows are refused alike; the destructor of `question` still closes the query
    // when this throws.
    if (ds.recordCount() != 1)
        throw db::UserError(
            QStringLiteral("In tabela raport_tipizate trebuie sa aveti un singur raport activ cu numele ") + pTipizat);
    ds.first();
    return currentTemplate(ds);
}

// The templates are opened before the combo is cleared, so a failing query leaves the old entries
// in place.
void fillTemplateCombo(QComboBox* combo, const QString& pTipizat, bool pMoneda)
{
    TemplateQuestion question(pTipizat, pMoneda);
    Dataset& ds = question.templates();
    combo->clear();
    for (ds.first(); !ds.eof(); ds.next())
        if (ds.field(QStringLiteral("da_nu_r_java_service")).asBool())
            combo->addItem(ds.field(QStringLiteral("r_java_service")).asString());
    if (combo->count() > 0)
        combo->setCurrentIndex(0);
}

} // namespace yrk::core
