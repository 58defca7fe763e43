#pragma once
// The files attached to a document, stored whole in doc_text. A file is
// loaded into a row by the button of "Continut"; a double click writes it
// back to the temporary folder, under the extension it was loaded with, and
// has the desktop open it.

#include "docbase/documentcontext.h"
#include "nomenclatures/nomenclatureform.h"

namespace yrk::documents {

// Writes an attached file to "temp." + extension in the user's own folder
// and has the desktop open it; a failure of the desktop's opener is said.
// Returns the file written (empty: no extension, nothing done).
QString deschideAtasament(const QString& extensie, const QByteArray& continut);

class TfrmContinut_Doc : public nomenclatures::NomenclatureForm {
    Q_OBJECT
public:
    explicit TfrmContinut_Doc(QWidget* parent = nullptr);

    // Lists the files of a document and shows the form, not modally.
    void deschide(const docbase::DocumentKey& key);

    // The button of "Continut": asks for a file and puts its bytes and its
    // extension (the text after the last dot) into the current row.
    void incarcaFisier();
    // Writes the current row's file to "temp." + extension in the temporary
    // folder and opens it; returns the file written (empty: nothing done).
    QString deschideFisier();

private:
    static nomenclatures::NomenclatureSpec description(TfrmContinut_Doc* self);
};

} // namespace yrk::documents
