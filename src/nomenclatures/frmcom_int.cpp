/*
 * Finds orders of table com_int by a text pattern, in an editable list and in a read-only picker
 * for the field com_int_sup. Both screens derive from CautareComInt, which adds the search row,
 * and both start from a spec that fixes columns and first statement. cauta does the search: it
 * closes the dataset, sets the text built by sqlCautare, binds the pattern from model and, for
 * open orders, the close date, opens the dataset and calls dupaCautare for the screen's own
 * follow-up. Statement and parameters must agree, as :pdata_co is in the text only when open
 * orders are asked for.
 */
#include "nomenclatures/frmcom_int.h"

#include "core/errorreport.h"
#include "core/globals.h"
#include "gridtools/frmgridstyle.h"
#include "nomenclatures/frmcorectiedestinatie.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/form.h"
#include "platform/ui/services.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace yrk::nomenclatures {

namespace {

// The search: the column is one of the screen's own (quoted all the same),
// the pattern and the close date are bound. An order is open when it has no
// end or ends on or after the accounting close date.
QString sqlCautare(const QString& camp, bool doarDeschise)
{
    // The name is put in double quotes and any quote inside it is doubled: den_comanda becomes
    // "den_comanda". An order whose searched column is null is not found, whatever the pattern, as
    // ilike then gives null.
    QString sql = QStringLiteral("select * from com_int where lower(com_int.%1) ilike :pmodel")
                      .arg(u'"' + QString(camp).replace(u'"', QStringLiteral("\"\"")) + u'"');
    // An order ending on the close date itself still counts as open; one that ended the day before
    // does not. Whoever runs the statement must bind :pdata_co exactly when this part is added.
    if (doarDeschise)
        sql += QStringLiteral(" and ((data_sf is null) or (data_sf >= :pdata_co)) ");
    return sql + QStringLiteral(" order by com_int");
}

NomenclatureSpec specTfrmCom_int()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmCom_int");
    s.caption = QStringLiteral("frmCom_int");
    s.datasetName = QStringLiteral("dsCom_int");
    // Only the starting text: its parameters are bound in cauta, so it gives rows only through a
    // search.
    s.sql = sqlCautare(QStringLiteral("com_int"), true);
    s.updateTable = QStringLiteral("com_int");
    s.keyFields = {QStringLiteral("com_int")};
    // The list starts with just the blank entry; dupaCautare replaces it with the transport modes
    // after each search.
    GridColumn modTransport = col("to_do_list_mod_transport", "ToDoListModTransport");
    modTransport.pickList = QStringList{QString()};
    // Some captions do not follow the field: fire_order shows as coef3, proc_regie_controlat as
    // Coef2 and da_nu_returnare_piese_inlocuite as Turism. Start from the caption here when
    // looking for the column behind something seen in the grid.
    s.columns = {col("com_int", "ComInt"),
                 col("den_comanda", "DenumireComanda"),
                 col("data_incep", "DataInceput"),
                 col("data_sf", "DataSfarsit"),
                 col("com_int_sup", "ComIntSup"),
                 col("gr_com_int", "GrComInt"),
                 col("tip_com_int", "TipComInt"),
                 col("data_confirmare_decont", "DataConfirmareDecont"),
                 col("partener", "Partener"),
                 col("da_nu_voucher", "Vou"),
                 col("conts_gest", "ContsGest"),
                 col("conta_gest", "ContaGest"),
                 col("tara_destinatie", "TaraDestinatie"),
                 col("oras_destinatie", "OrasDestinatie"),
                 modTransport,
                 col("aeroport_destinatie", "AeroportDestinatie"),
                 col("aeroport_plecare", "AeroportPlecare"),
                 col("ora_plecare", "OraPlecare"),
                 col("ora_sosire", "OraSosire"),
                 col("zi_din_saptamana", "ZiDinSaptamana"),
                 col("loc", "Loc"),
                 col("tip_centru_cost", "TipCentruCost"),
                 col("da_nu_regie", "Regie"),
                 col("moneda", "Moneda"),
                 col("eu_punct_lucru", "EuPunctLucru"),
                 col("tara_plecare", "TaraPlecare"),
                 col("oras_plecare", "OrasPlecare"),
                 col("nume_hotel", "NumeHotel"),
                 col("val_comanda", "ValComanda"),
                 col("coef_pret", "coef1"),
                 col("proc_regie_controlat", "Coef2"),
                 col("fire_order", "coef3"),
                 col("nr_ore_manopera", "NrOreManopera"),
                 col("obs_aproviz", "Observatii"),
                 col("cant_lans", "Cant"),
                 col("da_nu_in_postcalcul", "Postcalcul"),
                 col("da_nu_returnare_piese_inlocuite", "Turism"),
                 col("data_sf_estimata", "DataSfarsitEstimata"),
                 colReadOnly("data_sf_initiala", "DataSfarsitInitiala"),
                 col("data_emitere", "DataEmitere"),
                 col("emitent_com_int", "Responsabil"),
                 col("discontinued", "Discontinued")};
    s.showRefresh = ShowRefresh::Nothing;
    s.guard = CloseGuard::State;
    s.search.fields = {QStringLiteral("com_int"), QStringLiteral("den_comanda"), QStringLiteral("eu_punct_lucru")};
    s.search.focusOnShow = false;
    s.defaults = {defaultWorkPoint(), defaultIssuer(QStringLiteral("emitent_com_int"))};
    s.exportButtons = true;
    // Besides copying the partner picked, this lookup hands the value "client" to TfrmPartener
    // under the name lblSourceForm.
    Lookup partener{{QStringLiteral("partener")},
                    QStringLiteral("TfrmPartener"),
                    {{QStringLiteral("partener"), QStringLiteral("partener")}},
                    {{QStringLiteral("lblSourceForm"), QStringLiteral("client")}},
                    {}};
    // Written out in full because the names differ: com_int of the order picked goes into
    // com_int_sup of the row being edited.
    s.lookups = {Lookup{{QStringLiteral("com_int_sup")},
                        QStringLiteral("TfrmCom_int_sup"),
                        {{QStringLiteral("com_int"), QStringLiteral("com_int_sup")}},
                        {},
                        {}},
                 lookup("gr_com_int", "TfrmGr_com_int"),
                 partener,
                 accountLookup("conts_gest", "conta_gest"),
                 lookup("loc", "TfrmLoc"),
                 lookup("moneda", "TfrmMoneda"),
                 lookup("eu_punct_lucru", "TfrmEu_punct_lucru")};
    return s;
}

// The picker behind com_int_sup. It uses the same statement as the main list, so it too offers
// only open orders until "Toate comenzile" is chosen.
NomenclatureSpec specTfrmCom_int_sup()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmCom_int_sup");
    s.caption = QStringLiteral("frmCom_int_sup");
    s.datasetName = QStringLiteral("dsCom_int_sup");
    s.sql = sqlCautare(QStringLiteral("com_int"), true);
    s.readOnly = true;
    s.navigatorButtons = NavMoves | NavRefresh;
    s.columns = {col("com_int", "ComInt"), col("den_comanda", "DenumireComanda")};
    s.inactiveFilter = InactiveFilter::None;
    s.showRefresh = ShowRefresh::Nothing;
    s.guard = CloseGuard::State;
    return s;
}

} // namespace

// ---------------------------------------------------------------- the search

CautareComInt::CautareComInt(NomenclatureSpec spec, const QStringList& campuri, QWidget* parent)
    : NomenclatureForm(std::move(spec), parent)
{
    auto* group = new QGroupBox(QStringLiteral(" Cauta "), this);
    group->setObjectName(QStringLiteral("cxGroupBoxCauta"));
    auto* row = new QHBoxLayout(group);
    m_camp = new QComboBox(group);
    m_camp->setObjectName(QStringLiteral("cxComboBoxCamp"));
    m_camp->addItems(campuri);
    m_pozitie = new QComboBox(group);
    m_pozitie->setObjectName(QStringLiteral("cxComboBoxPozitie"));
    m_pozitie->addItems({QStringLiteral("Inceput"), QStringLiteral("Mijloc"), QStringLiteral("Sfarsit")});
    // No position is chosen at first. Until the user or setCautare picks one, model() gives an
    // empty pattern.
    m_pozitie->setCurrentIndex(-1);
    m_text = new QLineEdit(group);
    m_text->setObjectName(QStringLiteral("cxTextEditCauta"));
    auto* butonCauta = new QPushButton(QStringLiteral("Cauta"), group);
    butonCauta->setObjectName(QStringLiteral("btnCauta"));
    m_toate = new QRadioButton(QStringLiteral("Toate comenzile"), group);
    m_deschise = new QRadioButton(QStringLiteral("Comenzile deschise"), group);
    // Set before the signal below is connected, and buttonClicked answers to clicks only, so
    // building the form starts no search.
    m_deschise->setChecked(true);
    auto* optiuni = new QButtonGroup(group);
    optiuni->addButton(m_toate);
    optiuni->addButton(m_deschise);
    row->addWidget(m_camp);
    row->addWidget(m_pozitie);
    row->addWidget(m_text, 1);
    row->addWidget(butonCauta);
    row->addWidget(m_toate);
    row->addWidget(m_deschise);
    body()->insertWidget(0, group);
    connect(butonCauta, &QPushButton::clicked, this, [this] { cauta(); });
    connect(optiuni, &QButtonGroup::buttonClicked, this, [this] { cauta(); });
}

// The base class does its own work first; the focus is set last so that it stays in the search
// text.
void CautareComInt::formShow()
{
    NomenclatureForm::formShow();
    m_text->setFocus();
}

// Only fills the search row; the search itself starts with cauta or setDoarDeschise. A column that
// is not in the combo leaves the current choice as it was, because the combo is not editable. The
// position is one above the combo's index, so 1 selects index 0 and 0 clears the choice.
void CautareComInt::setCautare(const QString& text, const QString& camp, Pozitie pozitie)
{
    m_text->setText(text);
    m_camp->setCurrentText(camp);
    m_pozitie->setCurrentIndex(int(pozitie) - 1);
}

void CautareComInt::setDoarDeschise(bool doarDeschise)
{
    // as a click on the option group, which searches again
    (doarDeschise ? m_deschise : m_toate)->click();
}

bool CautareComInt::doarDeschise() const
{
    return m_deschise->isChecked();
}

// Builds the ilike pattern from text and position: "Ab" gives "ab%" for Inceput, "%ab%" for Mijloc
// and "%ab" for Sfarsit. With an empty text these become plain wildcards and match each order
// whose column is not null.
QString CautareComInt::model() const
{
    const QString text = m_text->text();
    QString model;
    // The reverse of setCautare: index -1, no choice, becomes 0, and index 2 becomes 3.
    switch (Pozitie(m_pozitie->currentIndex() + 1)) {
    case Pozitie::Inceput:
        model = text + u'%';
        break;
    case Pozitie::Mijloc:
        model = u'%' + text + u'%';
        break;
    case Pozitie::Sfarsit:
        model = u'%' + text;
        break;
    // Without a position the pattern stays empty and the text typed is not used, so no order with
    // something in the searched column matches.
    case Pozitie::Niciuna:
        break;
    }
    // The statement lowers the column, so the pattern is lowered to match.
    return model.toLower();
}

void CautareComInt::cauta()
{
    // Declared before mesaje and so destroyed after it: the waiting events are handled while this
    // object still exists.
    ui::WaitCursor wait;
    // Its destructor runs the pending events on the way out of cauta, however the search ended.
    struct Mesaje {
        ~Mesaje() { QCoreApplication::processEvents(); }
    } mesaje;
    core::runReported([this] {
        db::Dataset* ds = dataset();
        ds->close();
        // Read once, so that the statement and the parameters bound below cannot disagree about
        // the open orders.
        const bool deschise = doarDeschise();
        ds->setSql(sqlCautare(m_camp->currentText(), deschise));
        // A search for open orders leaves pdata_co behind, and the statement for all orders has no
        // such parameter.
        ds->params().clear();
        ds->setParam(QStringLiteral("pmodel"), model(), db::ParamType::Text);
        if (deschise)
            ds->setParam(QStringLiteral("pdata_co"), core::gDataCoContabilitate, db::ParamType::Date);
        ds->open();
        // Reached only when open() did not throw, so the follow-up can count on an open dataset.
        dupaCautare();
    });
}

// ---------------------------------------------------------------- TfrmCom_int

TfrmCom_int::TfrmCom_int(QWidget* parent) : CautareComInt(specTfrmCom_int(), {QStringLiteral("com_int")}, parent)
{
    // Uses the connection of the orders' own dataset. It stays closed until the first search, when
    // dupaCautare opens it.
    m_moduriTransport = new db::Dataset(dataset()->connection(), this);
    m_moduriTransport->setObjectName(QStringLiteral("dsTo_do_list_mod_transport"));
    m_moduriTransport->setSql(QStringLiteral(
        R"(select * from to_do_list_mod_transport where discontinued = false order by to_do_list_mod_transport)"));
    m_moduriTransport->setReadOnly(true);

    struct Buton {
        const char* caption;
        const char* name;
        std::function<void()> actiune;
        const char* fereastra; // the button stays off while the program has no such window
    };
    // The first button has no window name and so is never switched off here; if its window is
    // missing, corectiiDestinatii says so on the click.
    const Buton butoane[] = {
        {"Corectii Destinatii", "btnCorectiiDestinatii", [this] { corectiiDestinatii(); }, nullptr},
        {"ToDoList AgTurismRezervare", "btnToDoList",
         [this] { deschideFereastra(QStringLiteral("TfrmToDoListAgTurismRezervare")); },
         "TfrmToDoListAgTurismRezervare"},
        {"ImportCurseAvioane", "btnImportCurseAvioane",
         [this] { deschideFereastra(QStringLiteral("TfrmImportCurseAvioaneExcel")); }, "TfrmImportCurseAvioaneExcel"},
        // The layouts of this window's own grid, under the orders' name.
        {"Salvare/Restaurare Mod Prezentare Grid", "btnGridStyle",
         [this] { gridtools::afiseazaStiluriGrid(QStringLiteral("ComInt"), grid()); }, "TfrmGridStyle"},
    };
    auto* rand = new QHBoxLayout;
    for (const Buton& b : butoane) {
        auto* button = new QPushButton(QString::fromUtf8(b.caption), this);
        button->setObjectName(QString::fromLatin1(b.name));
        if (b.fereastra && !ui::FormRegistry::instance().isRegistered(QString::fromLatin1(b.fereastra)))
            button->setEnabled(false);
        // Copied because butoane is a local array, while the slot lives as long as the button.
        auto actiune = b.actiune;
        connect(button, &QPushButton::clicked, this, [actiune] { core::runReported(actiune); });
        rand->addWidget(button);
    }
    rand->addStretch(1);
    body()->addLayout(rand);
}

// Rereads the transport modes after each search, so a mode added meanwhile appears without
// reopening the window. With modes A and B the pick list becomes blank, A, B; the blank lets the
// user clear the field.
void TfrmCom_int::dupaCautare()
{
    if (m_moduriTransport->isOpen())
        m_moduriTransport->refresh();
    else
        m_moduriTransport->open();
    QStringList moduri{QString()};
    // Column 0 of "select *", so the mode has to be the first column of its table.
    for (int r = 0; r < m_moduriTransport->recordCount(); ++r)
        moduri << m_moduriTransport->textAt(r, 0);
    // Found by field name, so columns can be added to the spec without touching this. A negative
    // result means the grid has no such column, and the list is dropped.
    const int c = grid()->columnOfField(QStringLiteral("to_do_list_mod_transport"));
    if (c >= 0)
        grid()->column(c).pickList = moduri;
}

// Raises a UserError when the registry has no such window; the buttons call it through
// runReported.
void TfrmCom_int::deschideFereastra(const QString& className)
{
    ui::Form* form = ui::FormRegistry::instance().get(className);
    if (!form)
        throw db::UserError(QStringLiteral("Fereastra %1 nu este disponibila.").arg(className));
    form->show();
    form->raise();
}

void TfrmCom_int::corectiiDestinatii()
{
    auto* f = ui::FormRegistry::instance().get<TfrmCorectieDestinatie>(QStringLiteral("TfrmCorectieDestinatie"));
    if (!f)
        throw db::UserError(QStringLiteral("Fereastra TfrmCorectieDestinatie nu este disponibila."));
    // Prepares the window before it is shown, on each click, so that it does not first appear with
    // what an earlier use left in it.
    f->pregateste();
    f->show();
    f->raise();
}

// ---------------------------------------------------------------- TfrmCom_int_sup

TfrmCom_int_sup::TfrmCom_int_sup(QWidget* parent)
    : CautareComInt(specTfrmCom_int_sup(), {QStringLiteral("com_int"), QStringLiteral("den_comanda")}, parent)
{
    grid()->setSort(QStringLiteral("com_int"));
}

void TfrmCom_int_sup::dupaCautare()
{
    // Every order found is shown, whatever the grid's filter held.
    grid()->setFilterActive(false);
}

} // namespace yrk::nomenclatures
