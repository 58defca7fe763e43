/*
 * Builds three forms around the title that the article form currently shows: an editor for its
 * book columns, a grid of its authors and a grid of its print orders. The editor has no query of
 * its own; its inputs are bound to the article form's dataset, so typing there changes the article
 * form's row. Its two buttons look the other forms up by class name in the form registry. Those
 * two ask for the current article in formShow and hand it to their base class before the base's
 * own formShow runs.
 */
#include "addons/bookdata.h"

#include "addons/authorrows.h"
#include "core/errorreport.h"
#include "core/traducere.h"
#include "nomenclatures/articol/frmarticolforma.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/dbcontrols.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace yrk::addons {

using nomenclatures::articol::frmArticolForma;

namespace {

// The article form's current article, empty when it shows none.
QString articolCurent()
{
    // The value needs an open dataset and either a current row (index 0 or above) or an edit in
    // progress, which counts even while currentRow() is negative.
    db::Dataset* a = frmArticolForma().dsArticol;
    return a->isOpen() && (a->currentRow() >= 0 || a->isEditing()) ? a->value(QStringLiteral("articol")).toString()
                                                                   : QString();
}

} // namespace

// ================================================================ book data

TfrmArticolAlteInformatii::TfrmArticolAlteInformatii(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmArticolAlteInformatii"));
    setWindowTitle(QStringLiteral("Alte informatii"));
    legatura = new ui::FieldBinder(frmArticolForma().dsArticol, this);
    auto* l = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    int row = 0;
    // Places a label in column 0 and a bound input in column 1 of the current row. The field name
    // also becomes the object name. It leaves `row` alone, so the caller decides when a line of
    // the form is complete and can put more on it.
    auto text = [&](const char* caption, const char* field) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(field));
        legatura->bind(e, QString::fromLatin1(field));
        g->addWidget(new QLabel(QString::fromLatin1(caption), this), row, 0);
        g->addWidget(e, row, 1);
        return e;
    };
    for (const auto& [caption, field] :
         std::initializer_list<std::pair<const char*, const char*>>{{"Data_aparitie", "data_aparitie"},
                                                                    {"An_aparitie", "an_aparitie_carte"},
                                                                    {"Nr_pag_carte", "nr_pagini_carte"},
                                                                    {"ISBN", "isbn_carte"},
                                                                    {"Data_ins", "data_ins"},
                                                                    {"Emitent", "emitent"},
                                                                    {"", "articol_corect"}}) {
        text(caption, field);
        ++row;
    }
    // The seven fields above took rows 0 to 6, so this one lands on row 7. `row` is not advanced
    // yet, because the contract's date goes on the same row in column 2.
    text("Contract", "nr_contract_drept_autor");
    auto* dataContract = new QLineEdit(this);
    dataContract->setObjectName(QStringLiteral("data_contract_drept_autor"));
    legatura->bind(dataContract, QStringLiteral("data_contract_drept_autor"));
    g->addWidget(dataContract, row, 2);
    ++row;
    for (const auto& [caption, field] : std::initializer_list<std::pair<const char*, const char*>>{
             {"Durata_contract", "nr_ani_valabilitate_contract"},
             {"Data_expirare", "data_valabilitate_contract_drept_autor"}}) {
        text(caption, field);
        ++row;
    }
    auto* electronica = new QCheckBox(QStringLiteral("CarteElectronica"), this);
    electronica->setObjectName(QStringLiteral("da_nu_carte_electronica"));
    legatura->bind(electronica, QStringLiteral("da_nu_carte_electronica"));
    // The post-increment puts the box on row 10 and lets the next group of fields start on row 11.
    g->addWidget(electronica, row++, 1);
    for (const auto& [caption, field] :
         std::initializer_list<std::pair<const char*, const char*>>{{"ObsDistributie", "categorie"},
                                                                    {"% DA carte", "procent_drept_autor_carte"},
                                                                    {"% Deducere editor", "procent_deducere_editor"}}) {
        text(caption, field);
        ++row;
    }
    l->addLayout(g);
    auto* buttons = new QHBoxLayout;
    cxButton1 = new QPushButton(QStringLiteral("Autori"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton2 = new QPushButton(QStringLiteral("ComenziTipar"), this);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    buttons->addWidget(cxButton1);
    buttons->addWidget(cxButton2);
    buttons->addStretch(1);
    l->addLayout(buttons);
    // Each click handler keeps its own QString copy of the class name, since the loop's variables
    // are gone by the time a button is clicked.
    for (auto [b, name] : {std::pair{cxButton1, "TfrmArtAutoriCarte"}, std::pair{cxButton2, "TfrmArticolComInt"}})
        connect(b, &QPushButton::clicked, this, [n = QString::fromLatin1(name)] {
            core::runReported([&] {
                // When the registry returns no form, the click does nothing. raise() is for a form
                // already showing behind another window, which show() alone would leave there.
                if (ui::Form* f = ui::FormRegistry::instance().get(n)) {
                    f->show();
                    f->raise();
                }
            });
        });
    resize(560, 520);
}

// The key is the column name, not the caption: "isbn_carte" finds the input labelled ISBN.
QWidget* TfrmArticolAlteInformatii::editor(const QString& field) const
{
    return legatura->widget(field);
}

void TfrmArticolAlteInformatii::formActivate()
{
    core::traducereLaActivare(this);
}

// ================================================================ authors

nomenclatures::NomenclatureSpec TfrmArtAutoriCarte::description()
{
    using namespace nomenclatures;
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmArtAutoriCarte");
    s.caption = QStringLiteral("Autori carte");
    s.datasetName = QStringLiteral("dsArtAutoriCarte");
    // The :articol parameter has the name that the constructor passes to FormaSatelit; rename one
    // and the other has to follow.
    s.sql = QStringLiteral(R"(
select * from articol_autor_carte where articol = :articol order by articol, autor_carte
)");
    s.updateTable = QStringLiteral("articol_autor_carte");
    // The article alone would match all authors of a title, so a row is updated by article and
    // author together.
    s.keyFields = {QStringLiteral("articol"), QStringLiteral("autor_carte")};
    s.columns = authorColumns(true);
    s.lookups = authorLookups();
    s.inactiveFilter = InactiveFilter::None;
    s.showRefresh = ShowRefresh::Requery;
    s.translate = false;
    s.okButton = false;
    return s;
}

// A row typed without the picker belongs to the article as well: every new
// row takes it, so none is refused for a missing title.
TfrmArtAutoriCarte::TfrmArtAutoriCarte(QWidget* parent)
    : FormaSatelit(description(), QStringLiteral("articol"), false, parent)
{
    setObjectName(QStringLiteral("frmArtAutoriCarte"));
    // The editor's deduction is kept with the row but not shown.
    grid()->setColumnVisibleByField(QStringLiteral("proc_deducere_editor"), false);
    // The dataset is closed with the form and read again at the next showing, so the column is
    // hidden after every opening and not just once here.
    connect(dataset(), &db::Dataset::opened, this,
            [this] { grid()->setColumnVisibleByField(QStringLiteral("proc_deducere_editor"), false); });
}

void TfrmArtAutoriCarte::formShow()
{
    // The article is set before the base class shows the form, so that the rows read belong to the
    // title now in the article form and not to the one of the previous showing. With no current
    // article the code passed is empty.
    setArticol(articolCurent());
    FormaSatelit::formShow();
}

void TfrmArtAutoriCarte::formClose()
{
    // The base class does its own closing first, while the dataset is still open. Closing the
    // dataset afterwards drops the rows, so the next showing does not begin with another title's
    // authors.
    FormaSatelit::formClose();
    dataset()->close();
}

// ================================================================ print orders

nomenclatures::NomenclatureSpec TfrmArticolComInt::description()
{
    using namespace nomenclatures;
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmArticolComInt");
    s.caption = QStringLiteral("frmArticolComIntTipografie");
    s.datasetName = QStringLiteral("dsArticolComInt");
    // An order's date is the day it starts; an order without its own row
    // comes after the dated ones.
    s.sql = QStringLiteral(R"(
select com_int.data_incep as data_emitere, com_int_tipografie.com_int, com_int_tipografie.tiraj
  from com_int_tipografie
  left join com_int on com_int.com_int = com_int_tipografie.com_int
 where com_int_tipografie.articol = :articol
 order by com_int.data_incep nulls last, com_int_tipografie.com_int
)");
    // The rows join two tables and the spec names no update table, so the grid is for looking
    // only; the columns are read-only as well.
    s.readOnly = true;
    s.columns = {colReadOnly(QStringLiteral("data_emitere"), QStringLiteral("DataEmitere")),
                 colReadOnly(QStringLiteral("com_int"), QStringLiteral("ComInt")),
                 colReadOnly(QStringLiteral("tiraj"), QStringLiteral("Tiraj"))};
    s.navigatorButtons = NavMoves;
    s.inactiveFilter = InactiveFilter::None;
    s.showRefresh = ShowRefresh::Requery;
    s.okButton = false;
    return s;
}

TfrmArticolComInt::TfrmArticolComInt(QWidget* parent)
    : FormaSatelit(description(), QStringLiteral("articol"), false, parent)
{
    setObjectName(QStringLiteral("frmArticolComInt"));
    core::traducereLaActivare(this);
}

void TfrmArticolComInt::formShow()
{
    // As with the authors, the current article has to be in place before the base class's
    // formShow. This form does not override formClose, so it adds no closing of the dataset of its
    // own.
    setArticol(articolCurent());
    FormaSatelit::formShow();
}

} // namespace yrk::addons
