/*
 * Edits supplier delivery notes through the machinery of TfrmAVZ_F, with the header dataset
 * holding a whole list of AVZ_F notes from a start date on. The parent's specification is copied
 * and then altered, and the constructor adds local actions, navigation and date pickers to the
 * parent form. Both openDocument() and showingListParams() start the list gNrZilePrezentareDoc
 * days before today, and bindListParams() adds the work-point restriction to that date. Header
 * lookups and defaults are adjusted for some fields and otherwise left to the parent.
 */
#include "frmfurnizorfactnesosite.h"

#include "core/errorreport.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "docbase/currencypick.h"
#include "nomenclatures/chooser.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/services.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace yrk::documents {

using db::Dataset;
using db::ParamType;
using docbase::ActionEntry;

namespace {

// The notes from :pdatas on; the work point is bound, never pasted.
const char* const kLista = R"(
select * from doc
 where data_doc >= :pdatas and tip_doc = 'AVZ_F'
   and (cast(:pToatePunctele as boolean) or eu_punct_lucru = :pPunctLucru)
 order by data_doc, nr_doc
)";

} // namespace

docbase::EditorSpec TfrmFurnizorFactNesosite::description()
{
    // Starting from the parent's specification means that a setting not overwritten below follows
    // any change made in TfrmAVZ_F.
    docbase::EditorSpec s = TfrmAVZ_F::description();
    s.className = QStringLiteral("TfrmFurnizorFactNesosite");
    s.caption = QStringLiteral("Documente fara factura");
    // The currency is taken at 1 before its rate is asked.
    s.currency = {QStringLiteral("Completati cursul monedei facturii la data facturii !"), true};
    // This query has three parameters, pdatas, pToatePunctele and pPunctLucru; bindListParams()
    // must bind the same names.
    s.headerSql = QString::fromUtf8(kLista);
    s.searchListClass = QStringLiteral("TfrmFurnizorFactNesosite_Cauta");
    s.helpPage = QStringLiteral("help_yrk/frmFurnizorFactNesosite.htm");
    // Columns take their raw field name as caption, except the two discount and deductibility
    // percentages. The parent's captions are lost here, so a column added there appears under its
    // field name.
    for (auto& c : s.positionColumns) {
        if (c.field == QLatin1String("proc_discont_emitent"))
            c.caption = QStringLiteral("%disc");
        else if (c.field == QLatin1String("proc_deductibilitate"))
            c.caption = QStringLiteral("proc_ded");
        else
            c.caption = c.field;
    }
    // Removal is by field name, so the order of the parent's columns does not matter.
    std::erase_if(s.positionColumns, [](const grid::ColumnSpec& c) {
        return c.field == QLatin1String("cod_art") || c.field == QLatin1String("doc_poz_id_ext_serviciu");
    });
    s.buttons = {{QStringLiteral(" Cautare")},
                 {QStringLiteral(" Emitere NIR"), QStringLiteral("FactNesosite/Emitere NIR")},
                 {QStringLiteral(" Contare"), QStringLiteral("FactNesosite/Contare")},
                 {QStringLiteral(" NIR Asociat"), QStringLiteral("Nir Asociat")},
                 {QStringLiteral(" Stergere Document"), QStringLiteral("FactNesosite/Stergere Document")},
                 {QStringLiteral(" PostcalculNiv3"), QStringLiteral("Postcalcul Niv3")},
                 {QStringLiteral(" Menu")}};
    s.menu = {{QStringLiteral("Copiere aviz "), QStringLiteral("Negru")},
              {QStringLiteral("Copiere aviz in rosu"), QStringLiteral("Rosu")},
              {QStringLiteral("Import pozitii aviz"), QStringLiteral("Import Pozitii Aviz")},
              {QStringLiteral("Emitere NIR cu adaos"), QStringLiteral("FactNesosite/Emitere NIR cu Adaos")},
              {QStringLiteral("Emitere NIR,BC,NP")},
              {QStringLiteral("Generare aviz din comanda"), QStringLiteral("FactNesosite/Generare aviz din comanda")},
              {QStringLiteral("Anulare Generare Aviz"), QStringLiteral("FactNesosite/Anulare Generare Aviz")}};
    s.positionButtons = {{QStringLiteral("Print NIR"), QStringLiteral("FactNesosite/Print NIR")},
                         {QStringLiteral("Print Aviz"), QStringLiteral("PRINT AVZ_F")},
                         {QStringLiteral("&DuplicarePozitie"), QStringLiteral("Duplicare Pozitie")}};
    return s;
}

TfrmFurnizorFactNesosite::TfrmFurnizorFactNesosite(QWidget* parent) : TfrmAVZ_F(description(), parent)
{
    // The global pointer follows the instance constructed last.
    frmFurnizorFactNesosite = this;
    // The key is the same string that the "&DuplicarePozitie" entry of positionButtons carries;
    // change the two together.
    addLocalAction(QStringLiteral("Duplicare Pozitie"), [this] { DuplicarePozitie(); });
    // " Cautare": an unsaved line or header keeps the focus and is named.
    addLocalAction(QStringLiteral("Cautare"), [this] {
        // The line is tested before the header, so when both are in edit the focus goes to the
        // grid. Cautare() is reached only when neither has pending changes.
        QWidget* back =
            dsDocPoz->isEditing() ? static_cast<QWidget*>(gridPoz) : (dsDoc->isEditing() ? pnlAntet : nullptr);
        if (back) {
            back->setFocus();
            ui::dialogs().information(QStringLiteral("Tastati Commit sau RollBack"));
            return;
        }
        Cautare();
    });

    // The returned layout is the bar that receives both date pickers below, so this call has to
    // come before them.
    QHBoxLayout* bar = useListNavigation();

    // The totals follow the lines.
    dsDocPoz->afterPost = [this](Dataset&) { docbase::openOrRefresh(dsDocPozSum); };

    // A date picked (not the showing's today) writes the note's field.
    dtpData = addFieldDatePicker(bar, QStringLiteral("*Data"), "dtpData", QStringLiteral("data_doc"));
    dtpIncoterms =
        addFieldDatePicker(bar, QStringLiteral("DataINCOTERMS"), "dtpIncoterms", QStringLiteral("data_incarcare"));
    updateActionStates();
}

TfrmFurnizorFactNesosite::~TfrmFurnizorFactNesosite()
{
    // If a second editor was constructed meanwhile, the global already points to that one and must
    // survive the end of this one.
    if (frmFurnizorFactNesosite == this)
        frmFurnizorFactNesosite = nullptr;
}

void TfrmFurnizorFactNesosite::openDocument()
{
    // With gNrZilePrezentareDoc at 30 and today at 31 March, the list starts on 1 March.
    citesteDeLa(ui::clock().today().addDays(-core::gNrZilePrezentareDoc));
}

// Every showing reads the list from today less the issuer's days.
std::optional<db::Params> TfrmFurnizorFactNesosite::showingListParams()
{
    return listParamsFrom(ui::clock().today().addDays(-core::gNrZilePrezentareDoc));
}

QList<Dataset*> TfrmFurnizorFactNesosite::listFollowers() const
{
    return {dsDocPoz, dsDocPozSum};
}

void TfrmFurnizorFactNesosite::bindListParams(const QDate& from)
{
    // Old parameters are dropped first, so nothing bound for an earlier reading lingers beside the
    // three set here.
    dsDoc->params().clear();
    dsDoc->setParam(QStringLiteral("pdatas"), from, ParamType::Date);
    // True makes the first half of the query's "or" hold for every note, whatever its work point.
    // False leaves only the notes whose eu_punct_lucru equals gPunctLucru, and a note with a null
    // work point then drops out.
    dsDoc->setParam(QStringLiteral("pToatePunctele"), core::gSchimbarePunctLucru);
    dsDoc->setParam(QStringLiteral("pPunctLucru"), core::gPunctLucru, ParamType::Text);
}

void TfrmFurnizorFactNesosite::headerDefaults()
{
    // The parent's defaults go first because the rate below depends on the currency already being
    // in the record, and overrides the rate for Lei.
    TfrmAVZ_F::headerDefaults();
    Dataset& d = *dsDoc;
    if (d.value(QStringLiteral("moneda")).toString() == QLatin1String("Lei"))
        d.setValue(QStringLiteral("curs"), 1.0);
    // Only a null flag is filled; a false already present is kept.
    for (const char* f : {"da_nu_jurnal_tva", "da_nu_ue"})
        if (d.field(QString::fromLatin1(f)).isNull())
            d.setValue(QString::fromLatin1(f), true);
}

QStringList TfrmFurnizorFactNesosite::partnerListPolicies() const
{
    return {QStringLiteral("furnizor"), QStringLiteral("clfurn")};
}

void TfrmFurnizorFactNesosite::lookupHeader(const QString& field)
{
    Dataset& d = *dsDoc;
    if (!d.isOpen())
        return;
    if (field == QLatin1String("partener")) {
        // Only the partner: its work point and currency stay.
        docbase::chooseSupplier(d);
        return;
    }
    if (field == QLatin1String("eu_punct_lucru")) {
        // The older editor does not ask for the right to change it.
        if (const auto row = nomenclatures::choose(QStringLiteral("TfrmEu_punct_lucru"))) {
            // Edit mode is entered only after a row was chosen, so cancelling the picker leaves
            // the header untouched.
            d.edit();
            d.setValue(QStringLiteral("eu_punct_lucru"), row->value(QStringLiteral("eu_punct_lucru")));
        }
        return;
    }
    if (field == QLatin1String("com_int")) {
        if (const auto row = nomenclatures::choose(QStringLiteral("TfrmCom_int"))) {
            d.edit();
            d.setValue(QStringLiteral("com_int"), row->value(QStringLiteral("com_int")));
        }
        return;
    }
    // Fields not handled above keep the parent's lookup; the early returns keep the parent from
    // asking a second time.
    TfrmAVZ_F::lookupHeader(field);
}

// The older stock picker; the line keeps its VAT rate.
void TfrmFurnizorFactNesosite::alegeDinStoc()
{
    preiaDinStoc(QStringLiteral("TfrmStoc_curent_map"), false);
}

void TfrmFurnizorFactNesosite::formClose()
{
    // The registry is asked for an existing list only, so closing the editor does not create one
    // just to close it.
    if (ui::Form* list = ui::FormRegistry::instance().existing(QStringLiteral("TfrmFurnizorFactNesosite_Cauta")))
        list->close();
    TfrmAVZ_F::formClose();
}

} // namespace yrk::documents
