#pragma once
// The search list of the supplier delivery notes: the entry of the notes
// from the main menu, and the list the note editor's "Cautare" shows. It
// lists the notes from a date on, of the issuer's work point unless he may
// change work points.

#include "docbase/searchlistform.h"

class QComboBox;
class QLineEdit;

namespace yrk::documents {

class TfrmAVZ_F_Cauta : public docbase::SearchListForm {
    Q_OBJECT
public:
    explicit TfrmAVZ_F_Cauta(QWidget* parent = nullptr);
    ~TfrmAVZ_F_Cauta() override;

    static docbase::SearchListSpec description();
    db::Dataset* dsAVZ_F() const { return list(); }

    // " Filtru ": the chosen column like the trimmed text followed by "%",
    // in any case.
    QComboBox* cmbColoana = nullptr; // nr_doc, data_doc, partener, moneda
    QLineEdit* edtFiltru = nullptr;
    void aplicaFiltru();
};

inline TfrmAVZ_F_Cauta* frmAVZ_F_Cauta = nullptr;

} // namespace yrk::documents
