#pragma once
// The inventory of a shop warehouse counted with a hand terminal: the
// inventories ("Inv") from a date on, walked in the header; the positions
// with their book quantity, the counted one and the difference; the import
// of the terminal's text file, whose lines the server turns into counted
// quantities.

#include "docbase/documenteditorform.h"

class QLabel;
class QStatusBar;

namespace yrk::analysisframe {
class ExportPair;
}

namespace yrk::addons {

class TfrmInventarierePad : public docbase::DocumentEditorForm {
    Q_OBJECT
public:
    explicit TfrmInventarierePad(QWidget* parent = nullptr);
    ~TfrmInventarierePad() override;

    static docbase::EditorSpec description();

    // The inventories from `from` on (the search list's date).
    void citesteDeLa(const QDate& from);
    QDate deLa() const { return m_dataS; }

    db::Dataset* dsDenMag = nullptr;                 // owned: the warehouse's name
    QLabel* DenMag = nullptr;                        // beside the warehouse code
    QDateEdit* dtpData = nullptr;                    // the picker: the inventory's date
    QStatusBar* StatusBar1 = nullptr;                // the import's progress
    analysisframe::ExportPair* exportPair = nullptr; // cxButton3 / cxButton4 on the positions

    // "Cautare" with its guard: an unsaved position or header is said and
    // nothing opens.
    void cautare();
    // "Import faptic din TXT".
    void importFapticDinTxt();
    // The picker's date into the inventory, in edit mode.
    void dataAleasa(const QDate& d);

protected:
    void buildHeader() override;
    void lookupHeader(const QString& field) override;
    void afterOpenDocument() override;
    void openDocument() override;
    std::optional<db::Params> showingListParams() override;
    void formClose() override;

private:
    void citesteDenMag();
    void onNewInventory(db::Dataset& ds);
    void beforePostInventory(db::Dataset& ds);

    QDate m_dataS; // invalid until the first search
};

inline TfrmInventarierePad* frmInventarierePad = nullptr;

} // namespace yrk::addons
