#pragma once
// The older editor of the supplier orders. Its header is the list of the
// orders after a date, walked with the header navigator or the companion
// list; the rest is the newer editor with the older policies: its captions,
// eight date pickers, the date of every save, its own currency and guard
// texts, the order emptied after being unlinked, the export of the lines,
// and the order printed and mailed through its report project.

#include "frmfurnizorcomanda_pg.h"

#include <QPointer>
#include <array>

class QDateEdit;

namespace yrk::nomenclatures {
class TfrmSalSearchAll;
}

namespace yrk::orders {

class TfrmFurnizorComanda : public TfrmFurnizorComanda_pg {
    Q_OBJECT
public:
    explicit TfrmFurnizorComanda(QWidget* parent = nullptr);
    ~TfrmFurnizorComanda() override;

    static docbase::EditorSpec description();

    // Reads the orders after `from`; with a key set, stands on that order.
    void citesteDupa(const QDate& from) { readListFrom(from); }
    QDate dupa() const { return listFrom(); }
    void openDocument() override;
    void refreshDocument() override;

    void headerBeforePost() override;
    void lookupHeader(const QString& field) override;

    // Unlinks the order from what was generated from it and deletes its
    // lines, all in one step after the question; the header stays.
    void StergereComanda() override;
    void DocumenteGenerate() override;
    void InchideComandaVerificata();
    void ExportExcel();
    void PrintComanda();
    void PrintCdaMedia();
    void EmailComanda();
    void EmailCdaMedia();
    // The right button on the lines: the components of a ticked article
    // copied to the current line. F1: the line's components, to look at.
    void CopiereComponenta();
    void VizualizareComponenta();

    // The eight pickers, in the order of their fields: data_doc,
    // data_inchidere, data_scutire, data_sf, data_incep, data_expediere,
    // data_livrare, data_emitere.
    std::array<QDateEdit*, 8> dtp = {};
    // The generated documents, in the editor's own searchable list (owned).
    QPointer<nomenclatures::TfrmSalSearchAll> frmCauta_facturi;
    // The file the report project's mail attaches.
    static QString fisierMail();

protected:
    std::vector<std::vector<HeaderBox>> headerBoxes() const override;
    std::vector<std::tuple<QString, db::Dataset*, QString>> totalBoxes() const override;
    OrderPrintOptions printOptions() const override;
    QString agentCaption() const override { return QStringLiteral("*Agent"); }
    void afterOpenDocument() override;
    void formClose() override;

private:
    void headerNewRecord() override;
    // Stops with "Tastati Commit sau RollBack" (the line's or the header's
    // focus kept) while either is being edited.
    void verificaEditare();
    void printProiect(const QString& layout, bool componente, const QString& pdf);
    void printMailProiect(const QString& layout, bool componente);
    // The list is read with its sums and the quantities of the base documents.
    QList<db::Dataset*> listFollowers() const override;
    void bindListParams(const QDate& from) override;
    std::optional<db::Params> showingListParams() override;
};

inline TfrmFurnizorComanda* frmFurnizorComanda = nullptr;

} // namespace yrk::orders
