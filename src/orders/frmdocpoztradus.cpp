/*
 * Lists the lines of one document, read-only, with each article's name in a chosen language beside
 * its own. description() gives the base form the query and the columns, and the constructor adds a
 * label above them. The caller must set the document's date, type and number and the language
 * before showing, because formShow copies them into the label and the query parameters and only
 * then lets the base form continue.
 */
#include "frmdocpoztradus.h"

#include "platform/db/dataset.h"

#include <QLabel>
#include <QVBoxLayout>

namespace yrk::orders {

using nomenclatures::col;

nomenclatures::NomenclatureSpec TfrmDocPozTradus::description()
{
    nomenclatures::NomenclatureSpec s;
    s.className = QStringLiteral("TfrmDocPozTradus");
    s.caption = QStringLiteral("Pozitii document traduse");
    s.datasetName = QStringLiteral("dsDocPozTradus");
    // Lines whose article is missing from the nomenclature are left out; an
    // article without a name in the language shows an empty one.
    s.sql = QStringLiteral(R"(
select doc_poz.data_doc, doc_poz.tip_doc, doc_poz.nr_doc, doc_poz.scv, cod_art, doc_poz.articol, doc_poz.um,
       articol_lang as articol_engleza, doc_poz.cant, articol.greutate_neta, doc.partener, doc_poz.data_doc_initial,
       doc_poz.tip_doc_initial, doc_poz.nr_doc_initial, doc_poz.scv_initial
  from doc_poz
  join articol on articol.articol = doc_poz.articol
  join doc on doc_poz.data_doc = doc.data_doc and doc_poz.tip_doc = doc.tip_doc and doc_poz.nr_doc = doc.nr_doc
  left join articol_lang on articol_lang.articol = doc_poz.articol and articol_lang.lang = :paramlang
 where doc_poz.data_doc = :paramdatadoc and doc_poz.tip_doc = :paramtipdoc and doc_poz.nr_doc = :paramnrdoc
 order by doc_poz.scv
)");
    s.readOnly = true;
    s.showRefresh = nomenclatures::ShowRefresh::Requery;
    s.inactiveFilter = nomenclatures::InactiveFilter::None;
    // With the data read-only, the navigator gets only its movement buttons.
    s.navigatorButtons = nomenclatures::NavMoves;
    s.columns = {col(QStringLiteral("data_doc")),
                 col(QStringLiteral("tip_doc")),
                 col(QStringLiteral("nr_doc")),
                 col(QStringLiteral("scv")),
                 col(QStringLiteral("cod_art")),
                 col(QStringLiteral("articol")),
                 col(QStringLiteral("articol_engleza")),
                 col(QStringLiteral("um")),
                 col(QStringLiteral("cant")),
                 col(QStringLiteral("greutate_neta")),
                 col(QStringLiteral("partener")),
                 col(QStringLiteral("data_doc_initial")),
                 col(QStringLiteral("tip_doc_initial")),
                 col(QStringLiteral("nr_doc_initial")),
                 col(QStringLiteral("scv_initial"))};
    s.okButton = false;
    s.exportButtons = true;
    s.exportCaption = QStringLiteral("&Export");
    s.openCaption = QStringLiteral("&Deschide");
    return s;
}

TfrmDocPozTradus::TfrmDocPozTradus(QWidget* parent) : NomenclatureForm(description(), parent)
{
    lblDocument = new QLabel(this);
    lblDocument->setObjectName(QStringLiteral("lblDocument"));
    // Position 0 puts the label ahead of everything the base form has already placed in the body.
    body()->insertWidget(0, lblDocument);
}

void TfrmDocPozTradus::formShow()
{
    // A FactFE numbered 12 reads "FactFE nr. 12 din" and then the date as day.month.year, with two
    // spaces at either end. An invalid date adds no text.
    lblDocument->setText(QStringLiteral("  ") + paramTipDoc + QStringLiteral(" nr. ") + paramNrDoc
                         + QStringLiteral(" din ") + paramDataDoc.toString(QStringLiteral("dd.MM.yyyy"))
                         + QStringLiteral("  "));
    db::Dataset* ds = dataset();
    // These names must match the placeholders in the query of description(). They are set again at
    // every showing, so one form can serve several documents in turn.
    ds->setParam(QStringLiteral("paramdatadoc"), paramDataDoc, db::ParamType::Date);
    ds->setParam(QStringLiteral("paramtipdoc"), paramTipDoc, db::ParamType::Text);
    ds->setParam(QStringLiteral("paramnrdoc"), paramNrDoc, db::ParamType::Text);
    ds->setParam(QStringLiteral("paramlang"), paramLang, db::ParamType::Text);
    // Has to stay last, so that the base form's showing finds the parameters already filled in.
    NomenclatureForm::formShow();
}

} // namespace yrk::orders
