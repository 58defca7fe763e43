#pragma once
// Supplier documents of this company made from the sales documents another
// company of the group issued to it: the other companies of the group, the
// customer invoices and delivery notes the chosen one issued to this company
// (those already brought over hidden), and the generation of the matching
// supplier documents here by the server.

#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/ui/form.h"

#include <QSet>
#include <QString>

class QLabel;
class QPushButton;

namespace yrk::grid {
class DataGrid;
}

namespace yrk::documents::holding {

class TfrmFactCIHolding : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmFactCIHolding(QWidget* parent = nullptr);

    // The other companies of the group, on the management connection (owned).
    db::Dataset* dsFirme = nullptr;
    // The chosen company's documents to this company, read through the
    // form's own connection to that company's database (both owned).
    db::Connection* pgConnFirma = nullptr;
    db::Dataset* dsDocumente = nullptr;

    grid::DataGrid* grdFirme() const { return m_grdFirme; }
    grid::DataGrid* grdDocumente() const { return m_grdDocumente; }
    QPushButton* btnGenereaza = nullptr;

    // Reconnects to the current company's database and lists its documents.
    void incarcaDocumente();
    // Generates the supplier documents of the selected documents, in the
    // order they were selected; stops at the first that fails.
    void GenereazaDocumentFurnizor();

protected:
    void formShow() override;
    void formActivate() override;
    void formClose() override;

private:
    void firmaSchimbata();
    static QString cheie(const QVariant& data, const QVariant& tip, const QVariant& nr);

    grid::DataGrid* m_grdFirme = nullptr;
    grid::DataGrid* m_grdDocumente = nullptr;
    QSet<QString> m_mutate;   // documents already brought over, by key
    bool m_incarcare = false; // the company list is being opened: no reload yet
};

} // namespace yrk::documents::holding
