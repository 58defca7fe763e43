#pragma once
// Transport orders: a supplier order of the kind "Transport" placed with a
// carrier for a final client. Its positions are the pick-up places, each
// with its delivery places; the header keeps what is invoiced to the client
// and what the carrier invoices. The search list follows, in euro, what
// both sides invoiced, collected, paid and owe past their due dates.

#include "docbase/documenteditorform.h"
#include "docbase/searchlistform.h"
#include "nomenclatures/nomenclaturespec.h"

class QSpinBox;

namespace yrk::orders {

class TfrmFurnizorComandaTransport : public docbase::DocumentEditorForm {
    Q_OBJECT
public:
    explicit TfrmFurnizorComandaTransport(QWidget* parent = nullptr);
    ~TfrmFurnizorComandaTransport() override;

    static docbase::EditorSpec description();

    // Opens the order of the key with its pick-up and delivery places.
    void openDocument() override;

    // ------------------------------------------------------------ datasets (owned)
    db::Dataset* dsDocPozTransportLivrare = nullptr; // the delivery places of the current pick-up place
    db::Dataset* dsObs = nullptr;                    // the standard remark of a new order

    // ------------------------------------------------------------ controls
    grid::DataGrid* gridLivrare = nullptr;
    QSpinBox* edtZileScadenta = nullptr; // days until the due date; kept on screen only

    // The due-date rules, as leaving each box applies them.
    void dataDocIesire();      // the order's date
    void dataScadentaIesire(); // the due date
    void zileScadentaIesire(); // the days

    // The two print-outs of the order, through the report service.
    void printComanda(const QString& raport);
    // The customer invoices made from the order.
    void facturiClient();

    // Whole days from the order's date to its due date, never negative.
    static int zileIntre(const QDate& dataDoc, const QDate& dataScadenta);

    static inline const QString kRaportComanda = QStringLiteral("rCmd_Transport_Zazo");
    static inline const QString kRaportAnexa = QStringLiteral("rAnexa_Cmd_Transport_Zazo");

protected:
    void buildHeader() override;
    void buildPositionsBar(QHBoxLayout* bar) override;
    void lookupHeader(const QString& field) override;
    void lookupPosition(const QString& field) override;
    void beforeOpenDocument() override;
    QList<db::Dataset*> showingLookups() const override { return {dsObs}; }
    void afterOpenDocument() override;
    void formClose() override;

private:
    void lookupDelivery(const QString& field);
    // A place or the header being typed: the text, then stop.
    void guardAll(const QString& text);
    void cautare();
    void arataZile();
    void setDataScadenta(const QDate& d);

    bool m_setting = false; // the program itself writes the dates
};

class TfrmFurnizorComandaTransport_Cauta : public docbase::SearchListForm {
    Q_OBJECT
public:
    explicit TfrmFurnizorComandaTransport_Cauta(QWidget* parent = nullptr);

    static docbase::SearchListSpec description();

    // The picture "cauta": every transport order with its sums in euro;
    // an issuer without the right to change work points sees only his own.
    void Cauta();
};

// The customer invoices made from a transport order, in their currency and in euro.
nomenclatures::NomenclatureSpec specTfrmGenerate_din_ComandaTransport();
// The hours and minutes of the places.
nomenclatures::NomenclatureSpec specTfrmOra();
nomenclatures::NomenclatureSpec specTfrmMinut();

inline TfrmFurnizorComandaTransport* frmFurnizorComandaTransport = nullptr;

} // namespace yrk::orders
