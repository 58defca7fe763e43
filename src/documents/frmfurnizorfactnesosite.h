#pragma once
// The older editor of the supplier delivery notes. Its header is the list of
// the notes from a date on, walked with the header navigator or the
// companion list; the rest is the newer editor with the older policies: the
// cancel question, a Lei note always at rate 1, the three flags true when
// empty, line amounts rounded to cents before they are added, and its own
// table of actions.

#include "frmavz_f.h"

class QDateEdit;
class QLabel;

namespace yrk::documents {

class TfrmFurnizorFactNesosite : public TfrmAVZ_F {
    Q_OBJECT
public:
    explicit TfrmFurnizorFactNesosite(QWidget* parent = nullptr);
    ~TfrmFurnizorFactNesosite() override;

    static docbase::EditorSpec description();

    // Reads the notes from `from` on (of the issuer's work point unless he
    // may change work points); with a key set, stands on that note.
    void citesteDeLa(const QDate& from) { readListFrom(from); }
    QDate deLa() const { return listFrom(); }

    // Every showing reads the list again from the default date.
    void openDocument() override;

    QDateEdit* dtpData = nullptr;
    QDateEdit* dtpIncoterms = nullptr;

protected:
    void headerDefaults() override;
    QStringList partnerListPolicies() const override;
    void lookupHeader(const QString& field) override;
    void alegeDinStoc() override;
    void formClose() override;

private:
    // The list is read with its sums, for one work point, and finds the note
    // handed over whatever the case of its number.
    QList<db::Dataset*> listFollowers() const override;
    void bindListParams(const QDate& from) override;
    std::optional<db::Params> showingListParams() override;
    int listLocateOptions() const override { return int(db::LocateOption::CaseInsensitive); }
};

inline TfrmFurnizorFactNesosite* frmFurnizorFactNesosite = nullptr;

} // namespace yrk::documents
