/*
 * Lists partners, finds them and hands one over to a caller. Rows are narrowed in two ways: cauta
 * replaces the SQL of dsPartener and reopens it, while setFiltru puts a condition on the grid. The
 * current row of dsPartener is what the rest works from: partenerCurent reads it for the detail
 * window, the Ok button and the menu screens. For picking, alegePartener shows the list modally,
 * pressOk loads the partner into the detail form, and chosenRow then reads the full row from that
 * form.
 */
#include "nomenclatures/partener/frmpartener.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/globals.h"
#include "core/traducere.h"
#include "nomenclatures/partener/frmpartenerforma.h"
#include "nomenclatures/partener/instrumente.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/navigator.h"
#include "platform/ui/services.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace yrk::nomenclatures::partener {

namespace {

// The list before any search: every partner, active or not.
const QString kSqlPartener = QStringLiteral(
    R"(select partener, cod_cci, adr_localitate, adr_judet, adr_cod_iso_judet, da_nu_furnizor, da_nu_client, da_nu_asigurator, da_nu_intermed_fin, da_nu_bugetar, da_nu_destinatar, da_nu_persoana_juridica, da_nu_deb_cred, da_nu_benef_taxe, nr_zile_scadenta_default, gr_partener, cod_partener, da_nu_indexare_inflatie, tara, adr_cod_iso_tara, email_adr, delegat_nume_default, delegat_ci_serie_default, delegat_ci_nr_default, delegat_ci_elib_default, transport_mijloc_default, transport_nr_default, cod_eu_la_partener, data_ins, telefon, partener_id_ext from partener order by partener)");

// The search: %1 is the searched column (one of a fixed pair, quoted as an
// identifier), %2 the status clause; the pattern is a bound value, so a
// quote in the text is only a quote, while "%" and "_" stay wildcards.
const QString kSqlCautare = QStringLiteral(
    R"(select partener, cod_cci, localit, adr_localitate, adr_cod_iso_judet, adr_cod_iso_tara, da_nu_furnizor, da_nu_client, da_nu_asigurator, da_nu_intermed_fin,  partener_id_ext, da_nu_bugetar,da_nu_destinatar,da_nu_persoana_juridica,da_nu_platitor_tva,da_nu_deb_cred,da_nu_benef_taxe,tara, adr_judet, delegat_nume_default, delegat_ci_serie_default, delegat_ci_nr_default, delegat_ci_elib_default, transport_mijloc_default, transport_nr_default, nr_zile_scadenta_default, gr_partener, cod_partener, cod_eu_la_partener,da_nu_indexare_inflatie,email_adr, telefon, data_ins from partener where lower(%1) like lower(:pmodel)%2 order by partener)");

// Both checks take their value as p_cui, the second one too, so the same parameter name is bound
// whichever is used.
const QString kSqlValidCui = QStringLiteral(R"(select * from o_gen_is_valid_cui(:p_cui) as cui_corect)");
const QString kSqlValidCnp = QStringLiteral(R"(select * from s_este_cnp(:p_cui) as cnp_corect)");

// One grid column. With visible false the column is still described to the grid, but starts
// hidden.
struct Coloana {
    const char* field;
    const char* caption;
    bool visible;
};

// The order here is the order of the grid columns. The same grid shows the opening list and the
// search results, so a field added here has to be in both kSqlPartener and kSqlCautare.
const Coloana kColoane[] = {
    {"partener", "Partener", true},
    {"cod_cci", "Cod CCI", true},
    {"adr_localitate", "adr_localitate", true},
    {"adr_judet", "Judet", true},
    {"adr_cod_iso_judet", "CodISOjud", true},
    {"gr_partener", "GrupaPartener", true},
    {"cod_eu_la_partener", "CodEuLaPartener", true},
    {"email_adr", "Email", true},
    {"telefon", "Telefon", true},
    {"partener_id_ext", "PartenerIDext", true},
    {"da_nu_furnizor", "Furnizor", true},
    {"da_nu_client", "Client", true},
    {"da_nu_persoana_juridica", "PersJuridica", true},
    {"da_nu_deb_cred", "DebCred", true},
    {"tara", "Tara", true},
    {"adr_cod_iso_tara", "CodISO_tara", true},
    {"data_ins", "DataIns", true},
    {"da_nu_asigurator", "da_nu_asigurator", false},
    {"da_nu_intermed_fin", "da_nu_intermed_fin", false},
    {"da_nu_bugetar", "da_nu_bugetar", false},
    {"da_nu_destinatar", "da_nu_destinatar", false},
    {"da_nu_benef_taxe", "da_nu_benef_taxe", false},
    {"da_nu_indexare_inflatie", "da_nu_indexare_inflatie", false},
};

// The per-partner screens of the menu " Meniu Alte Functiuni". Those of the
// report and stock screens are opened once they are part of the program;
// until then their items stay disabled.
struct ElementMeniu {
    // Also the key by which alteFunctiuni finds the entry, so captions must differ: of two equal
    // ones only the first would be reached.
    const char* caption;
    // The name in the form registry; the menu item is enabled only while this name is registered.
    const char* className;
    const char* dataset;   // the screen's dataset that takes the partner, or nullptr
    const char* procedura; // run with :ppartener before the dataset opens, or nullptr
    // True opens the screen with showModal; false shows it beside the list and raises it.
    bool modal;
};

// buildMenu adds the actions in this order and later pairs them with the entries by index, so the
// menu must hold these items and no others.
const ElementMeniu kMeniu[] = {
    {"RestDeIncasatCurent", "TfrmRestIncPlCrt", "dsView_doc_com_rest_curent", nullptr, true},
    {"FisaClient", "TfrmFisaClientS", "dsFisaClient", "SELECT o_fisa_client(:ppartener)", true},
    {"ProduseVandute", "TfrmProduseVandute", "dsview_uj_fisamag", nullptr, true},
    {"Corectare da_nu_persoana_juridica", "TfrmCorectareDaNuPersoanaJuridica", nullptr, nullptr, false},
    {"ComisioanePeZileIntarziere", "TfrmComisNrZileInt", nullptr, nullptr, false},
};

// Call it from inside a catch block only: elsewhere there is no current exception to pass on.
void reportCurrent()
{
    core::reportException(std::current_exception());
}

} // namespace

TfrmPartener::TfrmPartener(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmPartener"));
    setWindowTitle(QStringLiteral("Parteneri"));
    db::Connection* conn = core::dmYRK->pgConn;
    dsPartener = new db::Dataset(conn, this);
    dsPartener->setObjectName(QStringLiteral("dsPartener"));
    dsPartener->setSql(kSqlPartener);
    // Nothing is edited in the list itself; changes go through the detail form, which has a
    // dataset of its own.
    dsPartener->setReadOnly(true);
    dsIs_valid_cui = new db::Dataset(conn, this);
    dsIs_valid_cui->setObjectName(QStringLiteral("dsIs_valid_cui"));
    dsIs_valid_cui->setSql(kSqlValidCui);
    dsIs_valid_cnp = new db::Dataset(conn, this);
    dsIs_valid_cnp->setObjectName(QStringLiteral("dsIs_valid_cnp"));
    dsIs_valid_cnp->setSql(kSqlValidCnp);
    // The order matters: configureGrid needs the grid that buildUi creates and the dataset made
    // above.
    buildUi();
    configureGrid();
    buildMenu();
}

TfrmPartener::~TfrmPartener() = default;

void TfrmPartener::buildUi()
{
    resize(1100, 640);
    auto* outer = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* cautare = new QGroupBox(QStringLiteral(" Cauta "), this);
    auto* rc = new QHBoxLayout(cautare);
    m_coloana = new QComboBox(cautare);
    m_coloana->setObjectName(QStringLiteral("cxComboBox_Partener"));
    // cauta compares these texts, and those of the position box below, literally. Renaming an item
    // here without changing cauta would make it fall into the default branch.
    m_coloana->addItems({QStringLiteral("partener"), QStringLiteral("cod_cci")});
    m_pozitie = new QComboBox(cautare);
    m_pozitie->setObjectName(QStringLiteral("cxComboBox_Cauta"));
    m_pozitie->addItems({QStringLiteral("Inceput"), QStringLiteral("Mijloc"), QStringLiteral("Sfarsit")});
    m_cauta = new QLineEdit(cautare);
    m_cauta->setObjectName(QStringLiteral("cxTextEdit_CautaPartener"));
    auto* lupa = new QPushButton(QStringLiteral("Cauta"), cautare);
    lupa->setObjectName(QStringLiteral("cxImageCauta"));
    rc->addWidget(m_coloana);
    rc->addWidget(m_pozitie);
    rc->addWidget(m_cauta, 1);
    rc->addWidget(lupa);
    connect(m_cauta, &QLineEdit::returnPressed, this, [this] { cauta(); });
    connect(lupa, &QPushButton::clicked, this, [this] { cauta(); });
    top->addWidget(cautare, 3);

    auto* stare = new QGroupBox(QStringLiteral(" Partener "), this);
    stare->setObjectName(QStringLiteral("cxRadioGroupPartener"));
    auto* rs = new QHBoxLayout(stare);
    m_activ = new QRadioButton(QStringLiteral("Activ"), stare);
    m_discontinued = new QRadioButton(QStringLiteral("Discontinued"), stare);
    // The first search is thus limited to active partners, although the list shown before it has
    // both kinds.
    m_activ->setChecked(true);
    rs->addWidget(m_activ);
    rs->addWidget(m_discontinued);
    // Choosing only moves to the search box; the next search uses it.
    for (QRadioButton* r : {m_activ, m_discontinued})
        connect(r, &QRadioButton::clicked, this, [this] { m_cauta->setFocus(); });
    top->addWidget(stare, 1);

    auto* filtru = new QGroupBox(QStringLiteral(" Filtru "), this);
    auto* rf = new QHBoxLayout(filtru);
    m_filtru = new QLineEdit(filtru);
    m_filtru->setObjectName(QStringLiteral("cxTextEdit_FiltruPartener"));
    auto* lupaFiltru = new QPushButton(QStringLiteral("Filtru"), filtru);
    rf->addWidget(m_filtru, 1);
    rf->addWidget(lupaFiltru);
    // Filters while the user types. Return and the button apply the same text again, which is
    // useful after a search, because cauta switches the grid filter off but leaves the text in the
    // box.
    connect(m_filtru, &QLineEdit::textChanged, this, [this](const QString& t) { setFiltru(t); });
    connect(m_filtru, &QLineEdit::returnPressed, this, [this] { setFiltru(m_filtru->text()); });
    connect(lupaFiltru, &QPushButton::clicked, this, [this] { setFiltru(m_filtru->text()); });
    top->addWidget(filtru, 2);
    outer->addLayout(top);

    auto* info = new QHBoxLayout;
    lblSourceForm = new QLabel(this);
    lblSourceForm->setObjectName(QStringLiteral("lblSourceForm"));
    auto* meniu = new QLabel(QStringLiteral(" Meniu Alte Functiuni"), this);
    meniu->setObjectName(QStringLiteral("lblMeniuAlteFunctiuni"));
    meniu->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so the mouse release is caught in eventFilter.
    meniu->installEventFilter(this);
    info->addWidget(lblSourceForm);
    info->addStretch(1);
    info->addWidget(meniu);
    outer->addLayout(info);

    m_grid = new grid::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("cxGrid1"));
    outer->addWidget(m_grid, 1);

    auto* butoane = new QHBoxLayout;
    // Makes a button whose method runs inside runReported. The member pointer is captured by value
    // because the connection outlives this function; the button is returned so that Ok can be made
    // the default.
    auto add = [&](const QString& caption, const char* name, auto slot) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, [this, slot] { core::runReported([&] { (this->*slot)(); }); });
        butoane->addWidget(b);
        return b;
    };
    add(QStringLiteral("Query"), "btnQuery", &TfrmPartener::query);
    add(QStringLiteral("Detaliu/Adaugare"), "btnDetaliu", &TfrmPartener::detaliuAdaugare);
    add(QStringLiteral("E&xportGrid"), "btnExportGrid", &TfrmPartener::exportGrid);
    add(QStringLiteral("&Deschide"), "btnDeschide", &TfrmPartener::deschide);
    lblExportString = new QLabel(this);
    lblExportString->setObjectName(QStringLiteral("lblExportString"));
    butoane->addWidget(lblExportString, 1);
    add(QStringLiteral("Export Date"), "btnExportDate", &TfrmPartener::exportDate);
    QPushButton* ok = add(QStringLiteral("Ok"), "cxButton1", &TfrmPartener::pressOk);
    ok->setDefault(true);
    outer->addLayout(butoane);

    // eventFilter recognises the label by this pointer; until it is set, events simply go on to
    // the base class.
    m_meniuLabel = meniu;
}

void TfrmPartener::configureGrid()
{
    grid::GridDescription d;
    for (const Coloana& c : kColoane) {
        grid::ColumnSpec col;
        col.field = QString::fromLatin1(c.field);
        col.caption = QString::fromLatin1(c.caption);
        col.visible = c.visible;
        // Gives names such as "cxGrid1DBTableView1partener", one for each field.
        col.name = QStringLiteral("cxGrid1DBTableView1") + col.field;
        d.columns.push_back(col);
    }
    d.options.editable = false;
    d.options.appendAllowed = false;
    d.options.deleteAllowed = false;
    d.options.filterRow = true;
    d.options.filterCaseInsensitive = true;
    d.options.navigator = true;
    m_grid->setDataset(dsPartener);
    m_grid->setup(d);
    if (grid::Navigator* nav = m_grid->navigator()) {
        using B = grid::Navigator::Button;
        nav->setButtons({B::First, B::Prior, B::Next, B::Last, B::Refresh});
    }
}

void TfrmPartener::buildMenu()
{
    m_meniu = new QMenu(this);
    m_meniu->setObjectName(QStringLiteral("PopupMenu1"));
    for (const ElementMeniu& e : kMeniu) {
        const QString caption = QString::fromUtf8(e.caption);
        QAction* a = m_meniu->addAction(caption);
        // The caption is copied into the outer lambda, since the loop variable is gone by the time
        // the item is chosen.
        connect(a, &QAction::triggered, this, [this, caption] { core::runReported([&] { alteFunctiuni(caption); }); });
    }
    // Screens that are not part of the program yet leave their item disabled.
    connect(m_meniu, &QMenu::aboutToShow, this, [this] {
        const QList<QAction*> actions = m_meniu->actions();
        // Action i belongs to kMeniu[i]. The check is made each time the menu opens, so a screen
        // registered later becomes available without rebuilding the menu.
        for (int i = 0; i < actions.size(); ++i)
            actions[i]->setEnabled(ui::FormRegistry::instance().isRegistered(QString::fromLatin1(kMeniu[i].className)));
    });
}

bool TfrmPartener::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_meniuLabel && event->type() == QEvent::MouseButtonRelease) {
        // The menu opens 500 pixels to the right of the window's left edge, at the height of the
        // label: a window at x = 200 gets its menu at x = 700. Returning true keeps the release
        // from the label itself.
        m_meniu->popup(QPoint(frameGeometry().left() + 500, mapToGlobal(m_meniuLabel->geometry().topLeft()).y()));
        return true;
    }
    return ui::Form::eventFilter(watched, event);
}

// Returns an invalid QVariant when the dataset is closed or has no current row. The callers pass
// that on as the parameter value, so they have to cope with there being no partner.
QVariant TfrmPartener::partenerCurent() const
{
    if (!dsPartener->isOpen() || dsPartener->currentRow() < 0)
        return QVariant();
    return dsPartener->value(QStringLiteral("partener"));
}

// ---------------------------------------------------------------- chooser

void TfrmPartener::setChooserContext(const QVariantMap& context)
{
    // The one accepted key is lblSourceForm, in upper or lower case. Another key throws, so a
    // misspelt parameter is noticed instead of being dropped.
    for (auto it = context.constBegin(); it != context.constEnd(); ++it) {
        if (it.key().compare(QLatin1String("lblSourceForm"), Qt::CaseInsensitive) != 0)
            throw std::invalid_argument(
                QStringLiteral("TfrmPartener nu are parametrul sau campul %1").arg(it.key()).toStdString());
        lblSourceForm->setText(it.value().toString());
    }
}

// Reads the detail form, not the list. The result is the chosen partner only after pressOk has
// loaded it there; before that it is whatever the form last held.
QVariantMap TfrmPartener::chosenRow() const
{
    return frmPartenerForma()->randCurent();
}

// ---------------------------------------------------------------- search

void TfrmPartener::setTextCautare(const QString& text)
{
    m_cauta->setText(text);
}
void TfrmPartener::setPozitie(const QString& pozitie)
{
    // The box is not editable, so a text that is not among its items leaves the choice as it was.
    // The same goes for setColoana.
    m_pozitie->setCurrentText(pozitie);
}
void TfrmPartener::setColoana(const QString& coloana)
{
    m_coloana->setCurrentText(coloana);
}

// Setting the buttons from code does not emit clicked, so the focus stays where it is. As with a
// click by the user, the rows change only at the next cauta.
void TfrmPartener::setActiv(bool activ)
{
    m_activ->setChecked(activ);
    m_discontinued->setChecked(!activ);
}

void TfrmPartener::cauta()
{
    ui::WaitCursor wait;
    dsPartener->close();
    const QString text = m_cauta->text(); // not trimmed: blanks are part of the pattern
    // For the text "abc" the pattern is "abc%" for Inceput, "%abc%" for Mijloc and "%abc" for
    // Sfarsit. An empty text gives "%" or "%%", which matches each row whose searched column is
    // not null.
    QString model;
    if (m_pozitie->currentText() == QLatin1String("Mijloc"))
        model = u'%' + text + u'%';
    else if (m_pozitie->currentText() == QLatin1String("Sfarsit"))
        model = u'%' + text;
    else
        model = text + u'%';
    // A row where discontinued is null satisfies neither clause and is not found by either choice.
    const QString stare =
        m_discontinued->isChecked() ? QStringLiteral(" and discontinued") : QStringLiteral(" and not discontinued");
    // Just these two fixed names can reach the SQL text; anything other than cod_cci means
    // partener.
    const QString coloana =
        m_coloana->currentText() == QLatin1String("cod_cci") ? QStringLiteral("cod_cci") : QStringLiteral("partener");
    // For cod_cci and Activ the condition becomes: where lower("cod_cci") like lower(:pmodel) and
    // not discontinued.
    m_ultimaCautare = kSqlCautare.arg(dsPartener->connection()->quoteIdentifier(coloana), stare);
    dsPartener->setSql(m_ultimaCautare);
    // Drops the parameters of the previous statement before the new pattern is bound.
    dsPartener->params().clear();
    dsPartener->setParam(QStringLiteral("pmodel"), model, db::ParamType::Text);
    // A filter left from before could hide rows that the new search finds, so it is switched off
    // before opening.
    m_grid->setFilterActive(false);
    dsPartener->open();
    // Handles waiting events, such as repainting, while the wait cursor is still shown. Other
    // slots can run at this point, so nothing after it should rely on unchanged state.
    QCoreApplication::processEvents();
}

void TfrmPartener::setFiltru(const QString& text)
{
    // A call from code with a new text only fills the box and returns; textChanged then calls
    // again with equal texts, and that second call does the work. This keeps box and filter in
    // step and applies the filter once.
    if (m_filtru->text() != text) {
        m_filtru->setText(text); // comes back here through textChanged
        return;
    }
    // Trimmed, unlike the search text: "ab " filters by "%ab%".
    const QString model = u'%' + text.trimmed() + u'%';
    m_grid->beginFilterUpdate();
    // Takes away just the condition added by the previous call, so conditions set elsewhere in the
    // grid remain. Without this step each typed letter would add another one. The begin and end
    // calls around it group the removal and the addition into one update.
    if (m_filtruCurent)
        m_grid->removeFilterCondition(*m_filtruCurent);
    m_filtruCurent = m_grid->addFilterCondition(QStringLiteral("partener"), grid::FilterOperator::Like, model, model);
    m_grid->setFilterCaseInsensitive(true);
    m_grid->setFilterActive(true);
    m_grid->endFilterUpdate();
}

// Runs the SQL that the dataset holds at the moment: the full list before the first search,
// afterwards the last search with its pattern.
void TfrmPartener::query()
{
    ui::WaitCursor wait;
    if (dsPartener->isOpen())
        dsPartener->refresh();
    else
        dsPartener->open();
}

// ---------------------------------------------------------------- detail and picking

void TfrmPartener::detaliuAdaugare()
{
    // Errors are reported here, so they do not reach the caller, whether that is the button or
    // other code.
    try {
        TfrmPartenerForma* forma = frmPartenerForma();
        {
            ui::WaitCursor wait;
            // Closed before the parameter and the read-only state change, so that both are in
            // force when it opens again.
            forma->dsPartener->close();
            forma->dsPartener->setParam(QStringLiteral("pPartener"), partenerCurent(), db::ParamType::Text);
            // The global permission to add partners decides whether the detail can be edited at
            // all.
            forma->dsPartener->setReadOnly(!core::gAdaugarePartener);
            forma->dsPartener->open();
        }
        // Outside the inner block, so the wait cursor is gone while the user works in the detail
        // window.
        forma->showModal();
    } catch (...) {
        reportCurrent();
    }
}

void TfrmPartener::pressOk()
{
    // Stays false if loading throws or yields an empty row; the modal result is then Cancel, even
    // though the user pressed Ok.
    bool incarcat = false;
    try {
        ui::WaitCursor wait;
        TfrmPartenerForma* forma = frmPartenerForma();
        // Loads the partner by name into the detail form, which is where chosenRow will look for
        // it.
        forma->incarca(partenerCurent());
        incarcat = !forma->randCurent().isEmpty();
    } catch (...) {
        reportCurrent();
    }
    // A picker that has nothing to hand over returns nothing: the caller
    // must not blank its partner with an empty row.
    if (isModal())
        setModalResult(incarcat ? ui::ModalResult::Ok : ui::ModalResult::Cancel);
    else
        close();
}

// ---------------------------------------------------------------- export and other screens

void TfrmPartener::exportGrid()
{
    // An empty name means there is no new file, and the label keeps the previous one. The label is
    // also the only store of the path: deschide opens whatever it shows.
    const QString fisier = exportaGrid(m_grid);
    if (!fisier.isEmpty())
        lblExportString->setText(fisier);
}

void TfrmPartener::deschide()
{
    deschideFisierExportat(lblExportString->text());
}

void TfrmPartener::exportDate()
{
    ui::Form* f = ui::FormRegistry::instance().get(QStringLiteral("TfrmPartenerExportDate"));
    f->show();
    f->raise();
}

// Finds the entry by caption, hands the current partner to its screen and shows it. The partner is
// given before the screen appears, so its data is already loaded when the user sees it.
void TfrmPartener::alteFunctiuni(const QString& item)
{
    for (const ElementMeniu& e : kMeniu) {
        if (item != QString::fromUtf8(e.caption))
            continue;
        const QString className = QString::fromLatin1(e.className);
        ui::Form* f = ui::FormRegistry::instance().get(className);
        if (!f)
            throw db::UserError(QStringLiteral("Fereastra %1 nu este disponibila.").arg(className));
        const QVariant partener = partenerCurent();
        if (e.dataset) {
            // Looked up by object name among the screen's children, so the dataset must be named
            // exactly as in kMeniu; otherwise the error below tells which name was expected.
            auto* ds = f->findChild<db::Dataset*>(QString::fromLatin1(e.dataset));
            if (!ds)
                throw db::UserError(QStringLiteral("Fereastra %1 nu are setul de date %2.")
                                        .arg(className, QString::fromLatin1(e.dataset)));
            // Must be closed before the partner changes; the open further down then reads the rows
            // of the new one.
            if (ds->isOpen())
                ds->close();
            // With a procedure the partner goes to the server function, and the dataset is opened
            // with no partner bound. FisaClient works this way: o_fisa_client runs first, then
            // dsFisaClient opens. Without a procedure the partner is bound to the dataset itself.
            if (e.procedura)
                ds->connection()->exec(QString::fromLatin1(e.procedura),
                                       db::Params().set(QStringLiteral("ppartener"), partener, db::ParamType::Text));
            else
                ds->setParam(QStringLiteral("ppartener"), partener, db::ParamType::Text);
            ds->open();
        }
        if (e.modal) {
            f->showModal();
        } else {
            f->show();
            f->raise();
        }
        return;
    }
    // Reached only when no caption matched, since a match returns from inside the loop.
    throw db::UserError(QStringLiteral("Meniul nu are optiunea %1.").arg(item));
}

// ---------------------------------------------------------------- life cycle

void TfrmPartener::formShow()
{
    frmPartenerForma(); // the detail form exists whenever the list does
    m_cauta->setFocus();
    // With the old text selected, typing replaces the previous search.
    m_cauta->selectAll();
}

void TfrmPartener::formActivate()
{
    core::traducereLaActivare(this);
}

// Gives the registry's list window and throws when there is none, so callers can use the result
// without a null check.
TfrmPartener* frmPartener()
{
    auto* f = ui::FormRegistry::instance().get<TfrmPartener>(QStringLiteral("TfrmPartener"));
    if (!f)
        throw db::UserError(QStringLiteral("Fereastra TfrmPartener nu este disponibila."));
    return f;
}

// Shows the list as a picker and returns the chosen partner's row. An empty optional means that
// nothing was chosen, and the caller should keep the partner it has.
std::optional<QVariantMap> alegePartener(const QString& sursa)
{
    TfrmPartener* lista = frmPartener();
    // A null string leaves the label as it was, while an empty but non-null one clears it.
    if (!sursa.isNull())
        lista->lblSourceForm->setText(sursa);
    if (lista->showModal() != ui::ModalResult::Ok)
        return std::nullopt;
    QVariantMap rand = lista->chosenRow();
    // A second check after pressOk's own, so that a result with a value always holds a row with
    // fields.
    if (rand.isEmpty())
        return std::nullopt;
    return rand;
}

} // namespace yrk::nomenclatures::partener
