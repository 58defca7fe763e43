#pragma once
// The older generation dialog of the older internal invoice editor (orders
// and delivery notes) and of the external invoice editor (delivery notes).
// Its departures from the reference dialog: no route or commission agent in
// the list, the older invoice editor's candidates newest first and those of
// any internal invoice hidden under "Nefacturate"; its copy of notes into an
// internal invoice takes every line of the linked notes with the article's
// VAT rate and without place, object, lot or deductibility; into an external
// invoice it copies the bare lines, with empty accounts and no link back to
// the note's line; the older list of created documents is refreshed.

#include "frmdocsursafurnizor.h"

namespace yrk::documents {

class TfrmDoc_SursaF : public TfrmDocSursaFurnizor {
    Q_OBJECT
public:
    explicit TfrmDoc_SursaF(QWidget* parent = nullptr);

protected:
    QString coloaneCandidati() const override;
    QString ordineCandidati() const override;
    QString tipExclusLaAfisare() const override;
    QString liniiAvize() const override;
    void completeazaPozitie(db::Dataset& poz, const db::Result& linii, int row, int scv) const override;
    QString vedereDocCreare() const override;

private:
    bool facturaExterna() const;
};

} // namespace yrk::documents
