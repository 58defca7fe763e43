#pragma once
// The lines of a document with their articles' names in another language,
// shown for export to a foreign supplier.

#include "nomenclatures/nomenclatureform.h"

#include <QDate>

class QLabel;

namespace yrk::orders {

class TfrmDocPozTradus : public nomenclatures::NomenclatureForm {
    Q_OBJECT
public:
    explicit TfrmDocPozTradus(QWidget* parent = nullptr);
    static nomenclatures::NomenclatureSpec description();

    // Set by the caller before the list is shown.
    QDate paramDataDoc;
    QString paramTipDoc;
    QString paramNrDoc;
    QString paramLang;

    QLabel* lblDocument = nullptr;

protected:
    void formShow() override;
};

} // namespace yrk::orders
