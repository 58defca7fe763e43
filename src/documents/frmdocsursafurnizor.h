#pragma once
// Positions of a new supplier document taken from source documents of the
// same partner: the candidates (open orders, or delivery notes awaiting an
// invoice) are listed from the connection's temporary table temp_sursaf;
// the user ticks some and "Ok" fills the target. Orders are turned into
// positions by the server; delivery notes are linked to the target and
// their lines copied into the target editor's positions, each pointing back
// to its source line. Either way the whole generation is one transaction.
//
// The target is whatever document the opening editor stands on (invoice,
// external invoice, delivery note): the dialog receives its key and its
// positions through the editor's DocumentContext.

#include "docbase/documentcontext.h"
#include "platform/ui/form.h"

#include <QDate>
#include <QString>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace yrk::db {
class Connection;
class Dataset;
class Result;
} // namespace yrk::db
namespace yrk::grid {
class DataGrid;
}

namespace yrk::documents {

inline const QString kSursaComenzi = QStringLiteral("Cmd_F");
inline const QString kSursaAvize = QStringLiteral("AVZ_F");

// The refusals of a second generation and of a target that has positions.
inline const QString kMesajGenerat = QStringLiteral("Lansati meniul de Anulare Generare si apoi reluati Generarea!");
// The older editors word the first refusal their own way.
inline const QString kMesajGeneratVechi =
    QStringLiteral("Lansati meniul de Anulare Generare si apoi reluati Generarea ! ");
inline const QString kMesajAreDejaPozitii = QStringLiteral("Factura are deja pozitii!");

// Drops and fills temp_sursaf for one target: the partner's open orders in
// any currency, or its delivery notes of kind "Urmeaza factura" in the
// target's currency; every row unticked unless `bifate`. Partner and
// currency are bound.
void pregatesteSelectia(db::Connection& conn, const QString& tipDocSursa, const QString& partener,
                        const QString& moneda, bool bifate = false);

class TfrmDocSursaFurnizor : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmDocSursaFurnizor(QWidget* parent = nullptr);

    // ------------------------------------------------------------ public fields
    QDate vDataDoc; // the target document
    QString vTipDoc;
    QString vNrDoc;

    // The editor whose positions receive the copied delivery-note lines
    // (its datasets are not owned); set by the caller before showing.
    void setTarget(const docbase::DocumentContext& ctx);

    // ------------------------------------------------------------ datasets (owned)
    db::Dataset* dsDoc = nullptr;       // the candidates
    db::Dataset* dsDocPoz = nullptr;    // the lines of the current candidate
    db::Dataset* dsDocCreare = nullptr; // the target's link rows

    // ------------------------------------------------------------ controls
    grid::DataGrid* gridDoc = nullptr;
    grid::DataGrid* gridDocPoz = nullptr;
    QGroupBox* rgAvize = nullptr; // "Selectati care avize"
    QRadioButton* rbToate = nullptr;
    QRadioButton* rbNefacturate = nullptr;
    QPushButton* btnOk = nullptr;

    // The radio group: 0 "Toate", 1 "Nefacturate"; a click rebuilds the list.
    int itemIndex() const;
    void setItemIndex(int index);

    // The target's link rows read again; true when it was generated before.
    bool targetGenerat();

    // "Ok": generates from every ticked candidate, in one transaction, and
    // closes. A failure leaves nothing written and the dialog open.
    void pressOk();

protected:
    void formShow() override;
    void formActivate() override;

    // ------------------------------------------------------------ departures of a twin
    // The candidate columns (of temp_sursaf as `t`) and their order.
    virtual QString coloaneCandidati() const;
    virtual QString ordineCandidati() const;
    // The type of the documents whose links hide a candidate under
    // "Nefacturate", when the dialog opens and when the radio is clicked
    // (empty: the query of the caller stays).
    virtual QString tipExclusLaAfisare() const;
    virtual QString tipExclusLaClick() const;
    // The delivery-note lines copied into the target (parameters: the target
    // key) and how one of them fills the new position `scv`.
    virtual QString liniiAvize() const;
    virtual void completeazaPozitie(db::Dataset& poz, const db::Result& linii, int row, int scv) const;
    // The created-documents view refreshed after "Ok".
    virtual QString vedereDocCreare() const;

private:
    // The candidate query for the radio item; `tipExclus` is the type of the
    // documents whose links hide a candidate under "Nefacturate" (empty: the
    // query of the caller stays).
    void reconstruiesteLista(int item, const QString& tipExclus);
    void aplicaPunctLucru();
    void genereazaDinComenzi(const QList<docbase::DocumentKey>& comenzi);
    void copiazaAvize(const QList<docbase::DocumentKey>& avize);
    QList<docbase::DocumentKey> bifate() const;

    docbase::DocumentContext m_target;
    QButtonGroup* m_group = nullptr;
    bool m_showing = false;
};

} // namespace yrk::documents
