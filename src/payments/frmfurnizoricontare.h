#pragma once
// The posting header of a supplier invoice: its account pairs, journal and
// purchase-journal attributes, the default posting from the posting rules
// and the partner's accounts, and the accounting note the database derives
// for it. One shape for three windows: the one that keeps its own copy of
// the invoice row and saves it, and the two that edit an editor's record
// (which the editor saves).

#include "platform/db/dataset.h"
#include "platform/ui/form.h"

#include <QDate>
#include <QMap>
#include <QStringList>

class QCheckBox;
class QDateEdit;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace yrk::grid {
class DataGrid;
}

namespace yrk::ui {
class RecordNavigator;
}

namespace yrk::payments {

struct ContareDescription {
    QString title;
    QString tipDocRegula; // the document type whose posting rule fills the accounts
    bool ownRow = true;   // reads and saves its own copy of the invoice row
    QStringList fields;   // the header columns it shows
    QString captionContareImplicita;
    QMap<QString, QString> captions; // captions that depart from the common ones, by column
    QStringList readOnly;            // columns set only through their picker or not at all
    QStringList pickOnClick;         // columns whose picker also opens on a click into the field
    QStringList noPicker;            // columns shown without their picker
    // The default posting also takes the supplier account from the
    // partner's accounts.
    bool partnerAccounts = true;
    // Every pick, tick and default posting is saved at once; a typed value
    // waits for the next of them and is dropped when the window closes.
    bool savesAtOnce = false;
    bool accountingNote = true; // the note, its print and its grid
};

class FurnizoriContareForm : public ui::Form {
    Q_OBJECT
public:
    // Own-row windows: the invoice key, set by the opener.
    QDate vDataDoc;
    QString vTipDoc;
    QString vNrDoc;

    // The invoice row edited (owned for own-row windows, the editor's
    // otherwise), the rule and partner-account lookups and the note.
    db::Dataset* dsDoc = nullptr;
    db::Dataset* dsRegulaContare = nullptr;
    db::Dataset* dsPartMonConta = nullptr;
    db::Dataset* dsNotaC = nullptr;
    grid::DataGrid* gridNota = nullptr;
    QPushButton* btnContareImplicita = nullptr;
    QPushButton* btnListare = nullptr;
    // Own-row windows: Save, Cancel and Refresh of the invoice row.
    ui::RecordNavigator* navDoc = nullptr;

    // Windows on an editor's record: the record to edit (not owned).
    void follow(db::Dataset* header);

    // Fills the accounts from the posting rule of the invoice's currency,
    // then the supplier account from the partner's accounts; the own-row
    // window saves the row.
    void contareImplicita();
    // Writes the note's period and reads the note of the invoice again.
    void deschideNota();
    void listare();

    QLineEdit* edit(const QString& field) const;
    QCheckBox* checkBox(const QString& field) const;
    // The date editor of "DataExigibilitate".
    QDateEdit* dateEdit(const QString& field) const;
    // The "..." beside a column with a picker; nullptr when it has none here.
    QToolButton* pickerButton(const QString& field) const;
    // Opens the picker of `field` modally; on OK the row goes into edit and
    // takes the chosen values, unsaved.
    void alege(const QString& field);

protected:
    FurnizoriContareForm(ContareDescription description, QWidget* parent);
    void formShow() override;
    void formClose() override;
    void formActivate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadControls();
    void saveAtOnce();
    // Whether the invoice row keeps `field` as text (typed in as it goes).
    bool isTextField(const QString& field) const;
    ContareDescription m_d;
    QMap<QString, QWidget*> m_controls;
    QMap<QString, QToolButton*> m_pickers;
    bool m_loading = false;
};

class TfrmFurnizoriContare : public FurnizoriContareForm {
    Q_OBJECT
public:
    explicit TfrmFurnizoriContare(QWidget* parent = nullptr);
};

class TfrmFurnizori_Contare : public FurnizoriContareForm {
    Q_OBJECT
public:
    explicit TfrmFurnizori_Contare(QWidget* parent = nullptr);
};

class TfrmFurnizoriExt_Contare : public FurnizoriContareForm {
    Q_OBJECT
public:
    explicit TfrmFurnizoriExt_Contare(QWidget* parent = nullptr);
};

// The posting settings of a supplier delivery note: its own row, saved at
// every pick, tick and default posting from the rule of the notes.
class TfrmAVZ_F_Contare : public FurnizoriContareForm {
    Q_OBJECT
public:
    explicit TfrmAVZ_F_Contare(QWidget* parent = nullptr);
};

// The older delivery-note editor's posting settings, on that editor's
// record (the editor saves).
class TfrmFurnizori_Contare_Nesosite : public FurnizoriContareForm {
    Q_OBJECT
public:
    explicit TfrmFurnizori_Contare_Nesosite(QWidget* parent = nullptr);
};

// The guarantee of an external invoice, typed into the editor's own record
// (the editor saves it); the window computes nothing.
class TfrmFurnizoriExt_Garantii : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmFurnizoriExt_Garantii(QWidget* parent = nullptr);
    // Binds the four boxes to the editor's record (not owned).
    void follow(db::Dataset* header);
    QLineEdit* edit(const QString& field) const;

private:
    QWidget* m_group = nullptr;
    QFormLayout* m_form = nullptr;
    db::Dataset* m_header = nullptr;
    QMap<QString, QLineEdit*> m_edits;
};

} // namespace yrk::payments
