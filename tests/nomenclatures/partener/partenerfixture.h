#pragma once
// The nomenclature fixture with the partner screens registered, and the
// helpers the partner tests share.

#include "../nomfixture.h"
#include "platform/db/dataset.h"

#include <QString>
#include <QStringList>

namespace yrk::test {

class PartenerFixture : public NomFixture {
public:
    void setUp(const QString& emitent = QStringLiteral("YRK"));
    void tearDown();
    // Loads a file of db/ (relative to the source tree) into the test database.
    void loadSql(const QString& relativePath);
};

// The values of `field` in every record of the dataset, in its order.
QStringList datasetColumn(const db::Dataset& ds, const QString& field);

} // namespace yrk::test
