#pragma once
#include "nomenclatures/nomenclatureform.h"

namespace yrk::nomenclatures {

// The operation types of the travel agency's reservation to-do list. Only an
// issuer who may use every work point changes them; the others only pick.
class TfrmToDoListTipOpRezervare : public NomenclatureForm {
    Q_OBJECT
public:
    explicit TfrmToDoListTipOpRezervare(QWidget* parent = nullptr);

    db::Dataset* dsToDoListTipOpRezervare() const { return dataset(); }
    // The active transport modes offered in the column to_do_list_mod_transport (owned).
    db::Dataset* dsToDoListModTransport() const { return m_modes; }

protected:
    void formShow() override;

private:
    db::Dataset* m_modes = nullptr;
};

} // namespace yrk::nomenclatures
