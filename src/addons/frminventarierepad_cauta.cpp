/*
 * Configures the search list for hand-terminal inventories and passes its start date to the editor
 * that owns the data. Both ways in, a chosen period and the first showing, end in the editor's
 * citesteDeLa, so the list keeps no query of its own here.
 */
#include "addons/frminventarierepad_cauta.h"

#include "addons/frminventarierepad.h"
#include "platform/db/dataset.h"

#include <QDateEdit>

namespace yrk::addons {

TfrmInventarierePad_Cauta::TfrmInventarierePad_Cauta(QWidget* parent)
    : docbase::EditorListCompanion({QStringLiteral("frmInventarierePad_Cauta"),
                                    QStringLiteral("Cautare Inventare PAD"),
                                    QStringLiteral("TfrmInventarierePad"),
                                    false,
                                    false,
                                    false,
                                    {{"data_doc", "data_doc"},
                                     {"tip_doc", "tip_doc"},
                                     {"nr_doc", "nr_doc"},
                                     {"emitent", "emitent"},
                                     {"magazie_sursa", "magazie"},
                                     {"den_magazie", "den_magazie"}}},
                                   parent)
{
}

void TfrmInventarierePad_Cauta::readPeriod(docbase::DocumentEditorForm& editor, const QDate& from, const QDate&)
{
    // The end date is ignored: the inventories are read from a day on, with no upper limit. An
    // editor of another class is left untouched.
    if (auto* e = qobject_cast<TfrmInventarierePad*>(&editor))
        e->citesteDeLa(from);
}

// A first showing with the editor's list still closed reads it from the
// picker's date.
void TfrmInventarierePad_Cauta::formShow()
{
    EditorListCompanion::formShow();
    // The global is null while no editor exists. A list that is already open keeps its rows and
    // its date.
    if (frmInventarierePad && !frmInventarierePad->dsDoc->isOpen())
        frmInventarierePad->citesteDeLa(DataDeLa->date());
}

} // namespace yrk::addons
