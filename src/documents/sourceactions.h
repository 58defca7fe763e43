#pragma once
// The actions of the document editors that fill a document from other
// documents or link it to them, by the ids the editors list.

#include <QString>

namespace yrk::docbase {
struct DocumentContext;
}

namespace yrk::documents {

void registerActions();

// Which generation dialog an editor opens and how it words a second
// generation's refusal.
struct DialogGenerare {
    const char* dialogClass = "TfrmDocSursaFurnizor";
    QString mesajGenerat; // empty: the reference wording for the source
    bool bifate = false;  // the candidates offered ticked
};

// "din Comenzi" / "din Avize" of any document editor: the partner's open
// orders (Cmd_F) or notes awaiting an invoice (AVZ_F) offered for generation
// into the context's document.
void generarePozitiiDinSurse(docbase::DocumentContext& ctx, const QString& tipDocSursa,
                             const DialogGenerare& dialog = {});

// Every position of a previous document of the context's partner and type,
// chosen by the user, appended to the context's document by the server
// (the positions already there stay).
void pozitiiDinDocumentAnterior(docbase::DocumentContext& ctx);

} // namespace yrk::documents
