/*
 * Edits the accounts, journal and tax marks of one document, and in some windows shows and prints
 * its accounting note. A description chooses the fields, the pickers, and whether the form reads
 * its own doc row by key or works on the header given to follow(). Typing, ticks, pickers and the
 * default-posting button write to dsDoc, and loadControls() copies dsDoc back to the controls.
 * m_loading keeps that copying from being taken for user input. Callers must set the key or call
 * follow() before the window is shown. A separate small window binds the guarantee fields of a
 * header directly.
 */
#include "frmfurnizoricontare.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/traducere.h"
#include "nomenclatures/chooser.h"
#include "platform/db/connection.h"
#include "platform/db/periodrow.h"
#include "platform/grid/datagrid.h"
#include "platform/report/reportrun.h"
#include "platform/ui/datebox.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/screenfit.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace yrk::payments {

namespace {

// The accounting note of one invoice: the lines the database generates for
// it and its free posting lines, every missing account as an empty text.
const char* kNotaSql = R"(select n.data_doc, n.nr_doc, n.conts_cr, n.conta_cr, n.conts_db, n.conta_db, n.valoare_lei,
       n.explicatie, n.partener, n.eu_punct_lucru, c1.den_conta, c2.den_conta as denumire_conta_coresp
  from (select v.data_doc, v.nr_doc, coalesce(v.conts_doc, '') as conts_cr, coalesce(v.conta_doc, '') as conta_cr,
               coalesce(v.conts_coresp, '') as conts_db, coalesce(v.conta_coresp, '') as conta_db,
               sum(round(v.val_poz_lei::numeric, 2))::numeric(18,2) as valoare_lei,
               v.explicatie, v.partener, v.eu_punct_lucru
          from view_contab_furn v
         where v.data_doc_sursa = :data_doc and v.tip_doc_sursa = :tip_doc and v.nr_doc_sursa = :nr_doc
         group by v.data_doc, v.tip_doc, v.nr_doc, v.conts_doc, v.conta_doc, v.conts_coresp, v.conta_coresp,
                  v.explicatie, v.partener, v.eu_punct_lucru
        union all
        select c.data_doc, c.nr_doc, coalesce(c.conts_cr, ''), coalesce(c.conta_cr, ''), coalesce(c.conts_db, ''),
               coalesce(c.conta_db, ''), round(c.valoare_lei::numeric, 2)::numeric(18,2), c.explicatie, c.partener,
               null
          from doc_contare c
         where c.data_doc = :data_doc1 and c.tip_doc = :tip_doc1 and c.nr_doc = :nr_doc1) n
  left join conta c1 on c1.conts = n.conts_cr and c1.conta = n.conta_cr
  left join conta c2 on c2.conts = n.conts_db and c2.conta = n.conta_db
 order by n.conts_db, n.conta_db, n.conts_cr, n.conta_cr)";

// The order is the order on screen, and each conts_ name must be followed at once by its conta_
// name for the two to share a row. The names serve as columns of the row, keys of the controls and
// object names.
const QStringList kAllFields = {"conts_doc",
                                "conta_doc",
                                "conts_doc_tva",
                                "conta_doc_tva",
                                "conts_gar",
                                "conta_gar",
                                "conts_gar_tva",
                                "conta_gar_tva",
                                "jurnal",
                                "da_nu_contare",
                                "moneda_ref",
                                "curs_ref",
                                "da_nu_jurnal_tva",
                                "da_nu_validat_contabil",
                                "da_nu_decl394",
                                "da_nu_ue",
                                "da_nu_nontransfer",
                                "tip_jurnal_c",
                                "tip_tratare_tva",
                                "cod_cci_platitor_tva",
                                "data_doc_ue_baza",
                                "tip_doc_ue_baza",
                                "nr_doc_ue_baza",
                                "data_crono",
                                "nr_doc_scanat",
                                "col_jurnal_v",
                                "data_pvr"};

// The common captions of the header's columns; an account pair shows its
// caption once, on the row of its synthetic account.
const QMap<QString, QString> kCaptions = {{"conts_doc", "Document"},
                                          {"conts_doc_tva", "TVA"},
                                          {"conts_gar", "Garantie"},
                                          {"conts_gar_tva", "TVA Garantie"},
                                          {"jurnal", "Jurnal"},
                                          {"da_nu_contare", "DaNuContare"},
                                          {"moneda_ref", "MonRef"},
                                          {"curs_ref", "Curs"},
                                          {"da_nu_jurnal_tva", "Inclus in Jurnal"},
                                          {"da_nu_validat_contabil", "ValidatContabil"},
                                          {"da_nu_decl394", "Decl394"},
                                          {"da_nu_ue", "UE"},
                                          {"da_nu_nontransfer", "NonTransfer"},
                                          {"tip_jurnal_c", "TipJurnalC"},
                                          {"tip_tratare_tva", "TipTratareTVA"},
                                          {"cod_cci_platitor_tva", "Cod CCI plTVA"},
                                          {"data_doc_ue_baza", "DataDocUE"},
                                          {"tip_doc_ue_baza", "TipDocUE"},
                                          {"nr_doc_ue_baza", "NrDocUE"},
                                          {"data_crono", "Data Crono"},
                                          {"nr_doc_scanat", "NrDocScanat"},
                                          {"col_jurnal_v", "Coloana"},
                                          {"data_pvr", "DataExigibilitate"}};

// The picker of a column: the chooser screen and which of its columns go
// into which of the header's.
struct Picker {
    const char* chooser;
    // The first name is the chooser's column, the second the header's. An account needs two pairs
    // because conts and conta together identify it.
    std::vector<std::pair<const char*, const char*>> copies;
};

// Accounts are listed under their conta_ field, so a pair gets one button, beside the analytic
// account, that fills both halves.
const std::map<QString, Picker>& pickers()
{
    static const std::map<QString, Picker> p = {
        {"conta_doc", {"TfrmConta", {{"conts", "conts_doc"}, {"conta", "conta_doc"}}}},
        {"conta_doc_tva", {"TfrmConta", {{"conts", "conts_doc_tva"}, {"conta", "conta_doc_tva"}}}},
        {"conta_gar", {"TfrmConta", {{"conts", "conts_gar"}, {"conta", "conta_gar"}}}},
        {"conta_gar_tva", {"TfrmConta", {{"conts", "conts_gar_tva"}, {"conta", "conta_gar_tva"}}}},
        {"jurnal", {"TfrmJurnal", {{"jurnal", "jurnal"}}}},
        {"moneda_ref", {"TfrmMoneda", {{"moneda", "moneda_ref"}}}},
        {"tip_jurnal_c", {"TfrmTip_Jurnal_C", {{"tip_jurnal_c", "tip_jurnal_c"}}}},
        {"col_jurnal_v", {"TfrmCol_jurnal_c", {{"col_jurnal_v", "col_jurnal_v"}}}},
        {"tip_tratare_tva", {"TfrmTip_tratare_tva", {{"tip_tratare_tva", "tip_tratare_tva"}}}},
    };
    return p;
}

// The date editor's empty value.
const QDate kNoDate(1900, 1, 1);

// regula_contare uses the same eight names as the document, so contareImplicita() copies them by
// name. The list also opens the field list of TfrmFurnizoriExt_Contare, so its pairs must stay
// together.
const QStringList kAccountFields = {"conts_doc", "conta_doc", "conts_doc_tva", "conta_doc_tva",
                                    "conts_gar", "conta_gar", "conts_gar_tva", "conta_gar_tva"};

} // namespace

FurnizoriContareForm::FurnizoriContareForm(ContareDescription description, QWidget* parent)
    : ui::Form(parent), m_d(std::move(description))
{
    setWindowTitle(m_d.title);
    // Without its own row the form has no dsDoc until follow() supplies one, which is why the
    // handlers below test the pointer.
    if (m_d.ownRow) {
        dsDoc = new db::Dataset(core::pgConn(), this);
        dsDoc->setObjectName(QStringLiteral("dsDoc"));
        dsDoc->setSql(QStringLiteral(
            R"(select * from doc where data_doc = :pDataDoc and tip_doc = :pTipDoc and nr_doc = :pNrDoc)"));
        dsDoc->setUpdateTable(QStringLiteral("doc"),
                              {QStringLiteral("data_doc"), QStringLiteral("tip_doc"), QStringLiteral("nr_doc")});
    }
    dsRegulaContare = new db::Dataset(core::pgConn(), this);
    dsRegulaContare->setObjectName(QStringLiteral("dsRegulaContare"));
    // The rule row gets its jurnal from tip_doc. The inner join means a type absent from tip_doc
    // yields no rule.
    dsRegulaContare->setSql(QStringLiteral(R"(select r.*, t.jurnal
  from regula_contare r
  join tip_doc t on t.tip_doc = r.tip_doc
 where t.tip_doc = :pTipDoc and r.moneda = :pMoneda)"));
    dsPartMonConta = new db::Dataset(core::pgConn(), this);
    dsPartMonConta->setObjectName(QStringLiteral("dsPartMonConta"));
    dsPartMonConta->setSql(
        QStringLiteral(R"(select * from part_mon_conta where moneda = :pMoneda and partener = :pPartener)"));
    dsNotaC = new db::Dataset(core::pgConn(), this);
    dsNotaC->setObjectName(QStringLiteral("dsNotaC"));
    dsNotaC->setSql(QString::fromLatin1(kNotaSql));
    dsNotaC->setReadOnly(true);

    auto* l = new QVBoxLayout(this);
    // The fields scroll when the screen is shorter than they are, so that
    // the buttons and the note below them stay on the screen.
    auto* fields = new QWidget;
    auto* form = new QFormLayout(fields);
    QHBoxLayout* pairRow = nullptr; // the row an analytic account joins
    // The name decides the control: da_nu_ gives a check box, data_pvr a date box, any other name
    // a line edit. A new yes/no column without that prefix would become a text box.
    for (const QString& f : m_d.fields) {
        QWidget* w;
        if (f.startsWith(QLatin1String("da_nu_"))) {
            auto* c = new QCheckBox(m_d.captions.value(f, kCaptions.value(f, f)), this);
            connect(c, &QCheckBox::toggled, this, [this, f](bool on) {
                // toggled also fires when loadControls() sets the box; without this test, merely
                // showing a record would put it in edit.
                if (m_loading || !dsDoc)
                    return;
                core::runReported([&] {
                    if (!dsDoc->isEditing())
                        dsDoc->edit();
                    dsDoc->setValue(f, on);
                    // Posting stores the whole row, so in a window that saves at once a tick also
                    // saves text typed earlier into other boxes.
                    saveAtOnce();
                });
            });
            w = c;
        } else if (f == QLatin1String("data_pvr")) {
            // A date editor: only a whole date reaches the row, so a date
            // being typed never raises a message.
            auto* d = new ui::DateBox(this);
            // Qt shows the special text when the date equals the minimum, so kNoDate has to be
            // both the minimum and the value set for "empty" to look blank. In the other
            // direction, the handler below turns kNoDate into null.
            d->setMinimumDate(kNoDate);
            d->setSpecialValueText(QStringLiteral(" "));
            d->setDate(kNoDate);
            connect(d, &QDateEdit::dateChanged, this, [this, f](const QDate& date) {
                if (m_loading || !dsDoc)
                    return;
                core::runReported([&] {
                    if (!dsDoc->isEditing())
                        dsDoc->edit();
                    dsDoc->setValue(f, date == kNoDate ? QVariant() : QVariant(date));
                });
            });
            w = d;
        } else {
            auto* e = new QLineEdit(this);
            // This blocks typing alone. A picker or the posting rule still changes such a field,
            // because both write to the dataset and not to the box.
            const bool ro = f == QLatin1String("data_crono") || m_d.readOnly.contains(f)
                            || (f == QLatin1String("data_doc_ue_baza") && m_d.ownRow);
            e->setReadOnly(ro);
            // Text goes into the row as it is typed; a number when the box is
            // left, so that a number half typed raises nothing.
            auto write = [this, f](const QString& t) {
                if (m_loading || !dsDoc)
                    return;
                core::runReported([&] {
                    if (!dsDoc->isEditing())
                        dsDoc->edit();
                    // A cleared box stores null, not an empty text.
                    dsDoc->setValue(f, t.isEmpty() ? QVariant() : QVariant(t));
                });
            };
            // textEdited is emitted for the user's typing and not for setText(), so loadControls()
            // does not write back through here.
            connect(e, &QLineEdit::textEdited, this, [this, f, write](const QString& t) {
                if (isTextField(f))
                    write(t);
            });
            connect(e, &QLineEdit::editingFinished, this, [this, f, e, write] {
                // A box merely left unchanged writes nothing. The mark is cleared before the
                // write, so pressing Return and then leaving the box, which ends the editing
                // twice, writes once.
                if (!e->isReadOnly() && !isTextField(f) && e->isModified()) {
                    e->setModified(false);
                    write(e->text().trimmed());
                }
            });
            if (m_d.pickOnClick.contains(f))
                e->installEventFilter(this);
            w = e;
        }
        // eventFilter() reads this name back to know which field was clicked, so it must stay the
        // plain field name.
        w->setObjectName(f);
        m_controls.insert(f, w);
        QWidget* cell = w;
        if (pickers().count(f) && !m_d.noPicker.contains(f)) {
            auto* b = new QToolButton(this);
            b->setText(QStringLiteral("..."));
            b->setObjectName(QStringLiteral("btn_") + f);
            connect(b, &QToolButton::clicked, this, [this, f] { core::runReported([&] { alege(f); }); });
            m_pickers.insert(f, b);
            auto* box = new QWidget(this);
            auto* h = new QHBoxLayout(box);
            h->setContentsMargins(0, 0, 0, 0);
            h->addWidget(w, 1);
            h->addWidget(b);
            cell = box;
        }
        // For conts_doc, conta_doc the first opens a row with stretch 1 and the second joins it
        // with stretch 3, then pairRow is cleared. A conta_ field with no conts_ field right
        // before it falls through and gets a row of its own.
        const bool analytic = f.startsWith(QLatin1String("conta_"));
        if (analytic && pairRow) {
            pairRow->addWidget(cell, 3);
            pairRow = nullptr;
            continue;
        }
        if (f.startsWith(QLatin1String("conts_"))) {
            pairRow = new QHBoxLayout;
            pairRow->addWidget(cell, 1);
            form->addRow(m_d.captions.value(f, kCaptions.value(f, f)), pairRow);
            continue;
        }
        pairRow = nullptr;
        // A check box carries its caption itself, so its row label stays empty.
        form->addRow(f.startsWith(QLatin1String("da_nu_")) ? QString() : m_d.captions.value(f, kCaptions.value(f, f)),
                     cell);
    }
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollCampuri"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(fields);
    l->addWidget(scroll, 1);
    btnContareImplicita = new QPushButton(m_d.captionContareImplicita, this);
    btnContareImplicita->setObjectName(QStringLiteral("btnContareImplicita"));
    connect(btnContareImplicita, &QPushButton::clicked, this,
            [this] { core::runReported([this] { contareImplicita(); }); });
    l->addWidget(btnContareImplicita);
    // A window that saves at once has nothing left to post, and a followed header is saved by its
    // editor, so neither gets a navigator.
    if (m_d.ownRow && !m_d.savesAtOnce) {
        navDoc = new ui::RecordNavigator(dsDoc, this);
        navDoc->setObjectName(QStringLiteral("navDoc"));
        navDoc->setVisibleButtons(
            {ui::RecordNavigator::Post, ui::RecordNavigator::Cancel, ui::RecordNavigator::Refresh});
        // A number typed and not yet left is saved too.
        navDoc->beforeAction = [this](ui::RecordNavigator::Button) {
            // A button need not take the focus from the box, so the end of editing is signalled by
            // hand and the box's usual handler does the write. The lookup in m_controls limits
            // this to the form's own fields.
            if (auto* e = qobject_cast<QLineEdit*>(focusWidget()); e && m_controls.values().contains(e))
                emit e->editingFinished();
            return true;
        };
        l->addWidget(navDoc);
    }
    if (m_d.ownRow) {
        // What the navigator's cancel and refresh bring back is shown.
        connect(dsDoc, &db::Dataset::stateChanged, this, [this](int) {
            // The handlers call edit() before setValue(). Reloading on that change of state would
            // put the old value back into the box being typed in.
            if (!dsDoc->isEditing())
                loadControls();
        });
        connect(dsDoc, &db::Dataset::reset, this, [this] { loadControls(); });
    }
    // Tall enough for every field where the screen allows it.
    auto fit = [this, scroll, fields] {
        // The window's hint counts the scroll area at its own small height, so that part is
        // replaced by the full height of the fields. With a window hint of 500, a scroll hint of
        // 200 and fields of 700, the wanted height is 1000.
        const QSize content = fields->sizeHint();
        const QSize wanted(std::max(sizeHint().width(), content.width() + 80),
                           sizeHint().height() + content.height() - scroll->sizeHint().height());
        ui::fitToScreen(this, wanted);
    };
    // These windows end here: btnListare and gridNota are not created, so code using them must
    // check accountingNote first.
    if (!m_d.accountingNote) {
        dsNotaC->setSql(QString());
        fit();
        return;
    }
    btnListare = new QPushButton(QStringLiteral("Listare"), this);
    btnListare->setObjectName(QStringLiteral("btnListare"));
    connect(btnListare, &QPushButton::clicked, this, [this] { core::runReported([this] { listare(); }); });
    l->addWidget(btnListare);
    l->addWidget(new QLabel(QStringLiteral("NOTA CONTABILA"), this));
    gridNota = new grid::DataGrid(this);
    gridNota->setObjectName(QStringLiteral("gridNota"));
    gridNota->setDataset(dsNotaC);
    std::vector<grid::ColumnSpec> cols;
    for (const char* f :
         {"data_doc", "nr_doc", "conts_db", "conta_db", "conts_cr", "conta_cr", "valoare_lei", "explicatie"})
        cols.push_back({QString::fromLatin1(f)});
    gridNota->setColumns(cols);
    l->addWidget(gridNota);
    fit();
}

// Decides whether a box writes on every keystroke or when it is left. A field that cannot be
// found, or a form still without a dataset, counts as text.
bool FurnizoriContareForm::isTextField(const QString& field) const
{
    const db::Field* f = dsDoc ? dsDoc->findField(field) : nullptr;
    return !f || f->type() == db::FieldType::String || f->type() == db::FieldType::Memo
           || f->type() == db::FieldType::Unknown;
}

// Gives null when the window lacks the field or shows it with another kind of control; dateEdit()
// and checkBox() answer the same way.
QLineEdit* FurnizoriContareForm::edit(const QString& field) const
{
    return qobject_cast<QLineEdit*>(m_controls.value(field));
}

QDateEdit* FurnizoriContareForm::dateEdit(const QString& field) const
{
    return qobject_cast<QDateEdit*>(m_controls.value(field));
}

QCheckBox* FurnizoriContareForm::checkBox(const QString& field) const
{
    return qobject_cast<QCheckBox*>(m_controls.value(field));
}

// Null for a field without a picker, including one listed in noPicker.
QToolButton* FurnizoriContareForm::pickerButton(const QString& field) const
{
    return m_pickers.value(field);
}

// Copies the chosen row into the document and shows it. Without a current row, or when the chooser
// returns nothing, the document is not touched or put in edit.
void FurnizoriContareForm::alege(const QString& field)
{
    const auto it = pickers().find(field);
    if (it == pickers().end() || !dsDoc || !dsDoc->isOpen() || dsDoc->currentRow() < 0)
        return;
    const auto row = nomenclatures::choose(QString::fromLatin1(it->second.chooser));
    if (!row)
        return;
    if (!dsDoc->isEditing())
        dsDoc->edit();
    for (const auto& [from, to] : it->second.copies)
        dsDoc->setValue(QString::fromLatin1(to), row->value(QString::fromLatin1(from)));
    // A followed header stays in edit here for its editor to save. The reload below is needed
    // because a state change refreshes the controls just for an own row that is no longer being
    // edited.
    saveAtOnce();
    loadControls();
}

// Called after a tick, a pick and a posting rule, but not after typing. It does nothing on a
// followed header, even if the description asks for immediate saving.
void FurnizoriContareForm::saveAtOnce()
{
    if (m_d.savesAtOnce && m_d.ownRow && dsDoc && dsDoc->isEditing())
        dsDoc->post();
}

// Other windows return early and keep a pending edit as it is.
void FurnizoriContareForm::formClose()
{
    // A value typed and not saved by a pick, tick or rule is dropped.
    if (!m_d.savesAtOnce || !dsDoc)
        return;
    if (dsDoc->isEditing())
        dsDoc->cancel();
    dsRegulaContare->close();
    dsDoc->close();
}

bool FurnizoriContareForm::eventFilter(QObject* watched, QEvent* event)
{
    // The filter is installed on the pickOnClick boxes alone, and the name is checked once more.
    // The pick is finished before the event goes on to the base class, which still receives it.
    if (event->type() == QEvent::MouseButtonRelease) {
        const QString f = watched->objectName();
        if (m_d.pickOnClick.contains(f))
            core::runReported([&] { alege(f); });
    }
    return ui::Form::eventFilter(watched, event);
}

// Stores the pointer and nothing else: the controls are filled by the next formShow(), and the
// header must outlive its use here.
void FurnizoriContareForm::follow(db::Dataset* header)
{
    dsDoc = header;
}

void FurnizoriContareForm::loadControls()
{
    // setChecked() and setDate() emit the same signals as the user's input. The flag makes those
    // handlers return, so loading neither starts an edit nor posts.
    m_loading = true;
    const bool has = dsDoc && dsDoc->isOpen() && dsDoc->currentRow() >= 0;
    for (auto it = m_controls.cbegin(); it != m_controls.cend(); ++it) {
        // Without a current row, or for a column the dataset lacks, the control is emptied, so
        // values of the previous document do not stay visible.
        const db::Field* f = has ? dsDoc->findField(it.key()) : nullptr;
        if (auto* c = qobject_cast<QCheckBox*>(it.value()))
            c->setChecked(f && f->asBool());
        else if (auto* d = qobject_cast<QDateEdit*>(it.value()))
            d->setDate(f && !f->isNull() ? f->value().toDate() : kNoDate);
        else if (auto* e = qobject_cast<QLineEdit*>(it.value()))
            e->setText(f ? f->displayText() : QString());
    }
    m_loading = false;
}

void FurnizoriContareForm::formShow()
{
    if (m_d.ownRow) {
        // The set is closed first so that the new key takes effect on opening. vDataDoc, vTipDoc
        // and vNrDoc must be set before the window is shown.
        dsDoc->close();
        dsDoc->setParam(QStringLiteral("pDataDoc"), vDataDoc);
        dsDoc->setParam(QStringLiteral("pTipDoc"), vTipDoc);
        dsDoc->setParam(QStringLiteral("pNrDoc"), vNrDoc);
        dsDoc->open();
    }
    // For a followed header this is what fills the controls, since the reload signals are
    // connected for an own row alone.
    loadControls();
    if (m_d.accountingNote)
        deschideNota();
}

void FurnizoriContareForm::formActivate()
{
    core::traducereLaActivare(this);
}

// Called from formShow() alone, so the note shows the postings as they were at that moment;
// changes to the accounts appear in it at the next showing.
void FurnizoriContareForm::deschideNota()
{
    if (!dsDoc || !dsDoc->isOpen() || dsDoc->currentRow() < 0)
        return;
    const QDate d = dsDoc->value(QStringLiteral("data_doc")).toDate();
    const QVariant tip = dsDoc->value(QStringLiteral("tip_doc"));
    const QVariant nr = dsDoc->value(QStringLiteral("nr_doc"));
    // The period row as the note's print reads it: from the first day of
    // the invoice's month to the day before the month's last.
    const QDate incep(d.year(), d.month(), 1);
    // For an invoice in March, incep is 1 March, a month later is 1 April, and two days back gives
    // 30 March.
    const QDate sf = incep.addMonths(1).addDays(-2);
    db::Connection* conn = core::pgConn();
    // Written before the note is opened, and through the same connection dsNotaC reads with.
    db::writePeriodRow(*conn, db::Params().set(QStringLiteral("data_incep"), incep).set(QStringLiteral("data_sf"), sf));
    dsNotaC->close();
    // Both halves of the union filter by the document's key under separate parameter names, so
    // each of the three values is set twice.
    dsNotaC->setParam(QStringLiteral("data_doc"), d);
    dsNotaC->setParam(QStringLiteral("tip_doc"), tip);
    dsNotaC->setParam(QStringLiteral("nr_doc"), nr);
    dsNotaC->setParam(QStringLiteral("data_doc1"), d);
    dsNotaC->setParam(QStringLiteral("tip_doc1"), tip);
    dsNotaC->setParam(QStringLiteral("nr_doc1"), nr);
    dsNotaC->open();
}

// Fills the accounts from the rule for the document's currency, then lets the partner's own
// account replace the main pair. Both lookups depend on moneda, and the second on partener too, so
// these must be in the row beforehand.
void FurnizoriContareForm::contareImplicita()
{
    if (!dsDoc || !dsDoc->isOpen() || dsDoc->currentRow() < 0)
        return;
    const QVariant moneda = dsDoc->value(QStringLiteral("moneda"));
    dsRegulaContare->close();
    dsPartMonConta->close();
    // The type comes from the window's description, not from the tip_doc of the current row.
    dsRegulaContare->setParam(QStringLiteral("pTipDoc"), m_d.tipDocRegula);
    dsRegulaContare->setParam(QStringLiteral("pMoneda"), moneda);
    dsPartMonConta->setParam(QStringLiteral("pMoneda"), moneda);
    dsPartMonConta->setParam(QStringLiteral("pPartener"), dsDoc->value(QStringLiteral("partener")));
    dsRegulaContare->open();
    // Without a rule for the currency the accounts already in the document are kept.
    if (!dsRegulaContare->isEmpty()) {
        if (!dsDoc->isEditing())
            dsDoc->edit();
        // The rule wins whole, empty accounts included.
        for (const QString& f : kAccountFields)
            dsDoc->setValue(f, dsRegulaContare->value(f));
        dsDoc->setValue(QStringLiteral("jurnal"), dsRegulaContare->value(QStringLiteral("jurnal")));
    }
    // Such a window stops after the rule: with savesAtOnce the result is posted now, otherwise the
    // header is left in edit.
    if (!m_d.partnerAccounts) {
        saveAtOnce();
        loadControls();
        return;
    }
    dsPartMonConta->open();
    // This must come after the rule, or the rule would overwrite it. If the rule gives conts_doc
    // 401 and the partner's row 404, the document ends with 404, while the other six account
    // fields keep the rule's values.
    if (!dsPartMonConta->isEmpty()) {
        if (!dsDoc->isEditing())
            dsDoc->edit();
        dsDoc->setValue(QStringLiteral("conts_doc"), dsPartMonConta->value(QStringLiteral("conts_furn")));
        dsDoc->setValue(QStringLiteral("conta_doc"), dsPartMonConta->value(QStringLiteral("conta_furn")));
    }
    // An own row is posted here whatever savesAtOnce says, together with anything typed earlier. A
    // followed header stays in edit until its editor saves it.
    if (m_d.ownRow && dsDoc->isEditing())
        dsDoc->post();
    loadControls();
}

// Prints dsNotaC as it stands on the screen, without reading it again. The firm's dataset is
// shared through dmYRK, so it is refreshed when already open.
void FurnizoriContareForm::listare()
{
    db::Dataset* eu = core::dmYRK->dsEuPg;
    if (eu->isOpen())
        eu->refresh();
    else
        eu->open();
    report::ReportRun run(QStringLiteral("rpt_yrk\\RvFurnizori_Contare.rav"));
    run.setDataConnection(QStringLiteral("RvDSCNotaC"), dsNotaC);
    run.setDataConnection(QStringLiteral("RvDSCEu"), eu);
    run.execute(QStringLiteral("Report1"));
}

// Reads its own doc row, so the caller has to supply the document's key and not a header.
TfrmFurnizoriContare::TfrmFurnizoriContare(QWidget* parent)
    : FurnizoriContareForm({QStringLiteral("Contare"),
                            QStringLiteral("FactFI"),
                            true,
                            kAllFields,
                            QStringLiteral("Contare implicita (PartMonConta, RegulaContare)"),
                            {},
                            {},
                            {QStringLiteral("conta_doc"), QStringLiteral("moneda_ref")},
                            {QStringLiteral("moneda_ref")}},
                           parent)
{
    setObjectName(QStringLiteral("frmFurnizoriContare"));
}

// Offers the same fields as TfrmFurnizoriContare but works on the editor's header. The captions
// given here replace the common ones field by field; the rest fall back to kCaptions.
TfrmFurnizori_Contare::TfrmFurnizori_Contare(QWidget* parent)
    : FurnizoriContareForm({QStringLiteral("Contare"),
                            QStringLiteral("FactFI"),
                            false,
                            kAllFields,
                            QStringLiteral("Contare implicita (Part_mon_conta, Regula_contare)"),
                            {{QStringLiteral("tip_jurnal_c"), QStringLiteral("Tip_jurnal_c")},
                             {QStringLiteral("cod_cci_platitor_tva"), QStringLiteral("Cod cci plTVA")},
                             {QStringLiteral("nr_doc_ue_baza"), QStringLiteral("Nr.DocUE")},
                             {QStringLiteral("nr_doc_scanat"), QStringLiteral("Nr.DocScanat")},
                             {QStringLiteral("da_nu_decl394"), QStringLiteral("Da_nu_decl394")},
                             {QStringLiteral("da_nu_ue"), QStringLiteral("DaNu UE")},
                             {QStringLiteral("da_nu_validat_contabil"), QStringLiteral("DaNuValidatContabil")}},
                            {QStringLiteral("tip_tratare_tva")},
                            {QStringLiteral("conta_doc")},
                            {}},
                           parent)
{
    setObjectName(QStringLiteral("frmFurnizori_Contare"));
}

namespace {

// One description for two windows. ownRow also switches savesAtOnce, so the window with its own
// row posts each tick, pick and rule and has no navigator, while the other leaves saving to the
// header's editor.
ContareDescription contareAviz(bool ownRow, const char* captionImplicita)
{
    ContareDescription d;
    d.title = QStringLiteral(" Conturi ");
    d.tipDocRegula = QStringLiteral("AVZ_F");
    d.ownRow = ownRow;
    d.fields = {"conts_doc", "conta_doc", "conts_doc_tva", "conta_doc_tva", "jurnal", "da_nu_validat_contabil"};
    d.captionContareImplicita = QString::fromLatin1(captionImplicita);
    d.captions = {{QStringLiteral("da_nu_validat_contabil"),
                   ownRow ? QStringLiteral("ValidatContabil") : QStringLiteral("DaNuValidatContabil")}};
    // The analytic accounts can be changed by picker or rule but not typed; their synthetic
    // accounts remain open to typing.
    d.readOnly = {QStringLiteral("conta_doc"), QStringLiteral("conta_doc_tva")};
    // The partner's account is never looked up for these documents, so the rule alone decides.
    d.partnerAccounts = false;
    d.savesAtOnce = ownRow;
    d.accountingNote = false;
    return d;
}

} // namespace

TfrmAVZ_F_Contare::TfrmAVZ_F_Contare(QWidget* parent)
    : FurnizoriContareForm(contareAviz(true, "Contare implicita (Regula Contare)"), parent)
{
    setObjectName(QStringLiteral("frmAVZ_F_Contare"));
}

TfrmFurnizori_Contare_Nesosite::TfrmFurnizori_Contare_Nesosite(QWidget* parent)
    : FurnizoriContareForm(contareAviz(false, "Contare implicita (Regula_contare)"), parent)
{
    setObjectName(QStringLiteral("frmFurnizori_Contare_Nesosite"));
}

// Rules are looked up under FactFE here, and the fields are the four account pairs, the journal
// and the accounting check mark.
TfrmFurnizoriExt_Contare::TfrmFurnizoriExt_Contare(QWidget* parent)
    : FurnizoriContareForm(
        {QStringLiteral("Conturi"),
         QStringLiteral("FactFE"),
         false,
         kAccountFields + QStringList{QStringLiteral("jurnal"), QStringLiteral("da_nu_validat_contabil")},
         QStringLiteral("Contare implicita (Part_mon_conta, Regula_contare)"),
         {{QStringLiteral("da_nu_validat_contabil"), QStringLiteral("DaNuValidatContabil")}},
         {},
         {QStringLiteral("conta_doc")},
         {}},
        parent)
{
    setObjectName(QStringLiteral("frmFurnizoriExt_Contare"));
}

// Just the empty group is built here. The edit boxes take their dataset when they are created, so
// they have to wait for follow().
TfrmFurnizoriExt_Garantii::TfrmFurnizoriExt_Garantii(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmFurnizoriExt_Garantii"));
    setWindowTitle(QStringLiteral("Garantii"));
    auto* l = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral(" Garantii "), this);
    m_form = new QFormLayout(group);
    m_group = group;
    l->addWidget(group);
}

void TfrmFurnizoriExt_Garantii::follow(db::Dataset* header)
{
    // The same header keeps its boxes. The test for existing boxes lets the first call build them
    // even if the header equals the initial m_header.
    if (header == m_header && !m_edits.isEmpty())
        return;
    m_header = header;
    // removeRow() deletes the widgets of the row, so the pointers in m_edits are dead after this
    // loop and must be cleared before anyone asks edit() for one.
    while (m_form->rowCount() > 0)
        m_form->removeRow(0);
    m_edits.clear();
    static const std::pair<const char*, const char*> kBoxes[] = {{"val_mon_gar", "Total (cu TVA)"},
                                                                 {"val_mon_gar_tva", "din care TVA"},
                                                                 {"data_scadenta_gar", "Data scadenta"},
                                                                 {"proc_tva", "Procent TVA"}};
    for (const auto& [field, caption] : kBoxes) {
        auto* e = new ui::DbEdit(header, QString::fromLatin1(field), m_group);
        e->setObjectName(QString::fromLatin1(field));
        m_form->addRow(QString::fromLatin1(caption), e);
        m_edits.insert(QString::fromLatin1(field), e);
    }
}

// Null before the first follow() and for a field outside the four boxes. A pointer obtained here
// does not survive a change of header.
QLineEdit* TfrmFurnizoriExt_Garantii::edit(const QString& field) const
{
    return m_edits.value(field);
}

} // namespace yrk::payments
