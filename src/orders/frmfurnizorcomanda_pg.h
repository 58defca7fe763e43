#pragma once
// The supplier order editor: one order (Cmd_F) by its key, its header with
// the supplier's terms and its lines with the sources each draws on. The
// header and the lines are the document editor's; this class holds what an
// order does its own way: a new order's defaults and number, the currency
// rule on saving, lines summed each at cents, the lookups, and closing,
// deleting and listing what was generated from the order.

#include "docbase/documenteditorform.h"
#include "ordermail.h"

#include <vector>

class QToolButton;

namespace yrk::orders {

class TfrmFurnizorComanda_pg : public docbase::DocumentEditorForm {
    Q_OBJECT
public:
    explicit TfrmFurnizorComanda_pg(QWidget* parent = nullptr);
    ~TfrmFurnizorComanda_pg() override;

    static docbase::EditorSpec description();

    // ------------------------------------------------------------ datasets (owned, on pgConn)
    db::Dataset* dsDocPozSum = nullptr;   // marfa_sum, tva_sum, doc_sum of the order
    db::Dataset* dsDocBazaCant = nullptr; // the current line's source documents and quantities
    grid::DataGrid* gridBazaCant = nullptr;
    QToolButton* btnAgent = nullptr;

    // ------------------------------------------------------------ rules
    virtual void headerNewRecord();
    virtual void headerBeforePost();

    void lookupHeader(const QString& field) override;
    const docbase::LookupTable& headerLookupTable() const override;
    void lookupPosition(const QString& field) override;
    void refreshDocument() override;
    void openDocument() override;

    // ------------------------------------------------------------ the order's own actions
    // "Inchide Comanda": today as the closing date, saved at once.
    void InchideComanda();
    // "Stergere Comanda": after the question, the order goes with its lines;
    // the database refuses it while another document holds the order.
    virtual void StergereComanda();
    // "Documente Generate": the documents made from the order.
    virtual void DocumenteGenerate();
    void alegeAgent();
    void Print();
    void Email();

protected:
    TfrmFurnizorComanda_pg(docbase::EditorSpec spec, QWidget* parent);

    // One box of the header: caption, field, whether "..." picks it.
    struct HeaderBox {
        QString caption;
        QString field;
        bool lookup = false;
        bool readOnly = false;
    };
    // The header's columns of boxes, left to right.
    virtual std::vector<std::vector<HeaderBox>> headerBoxes() const;
    // The values shown under " Valoare ": caption, dataset, field.
    virtual std::vector<std::tuple<QString, db::Dataset*, QString>> totalBoxes() const;
    virtual OrderPrintOptions printOptions() const;
    virtual QString agentCaption() const { return QStringLiteral("Agent"); }
    // Builds the screen: the most derived editor calls it at the end of its
    // constructor, so that its own header description is the one laid out.
    void finishUi();

    void buildHeader() override;
    void buildPositionsBar(QHBoxLayout* bar) override;
    void beforeOpenDocument() override;
    void formClose() override;

    // Deletes the order in one transaction once nothing generated from it
    // is left; false (and the user told) when something is.
    bool stergeComanda();

private:
    void createDatasets();
};

// The editor, once created (not owned).
inline TfrmFurnizorComanda_pg* frmFurnizorComanda_pg = nullptr;

} // namespace yrk::orders
