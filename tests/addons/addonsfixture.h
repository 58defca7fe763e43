#pragma once
// The core against a test database with the shop and publisher windows and
// the article screens registered.

#include "nomenclatures/nomfixture.h"
#include "platform/ui/form.h"

#include <QStringList>

namespace yrk::test {

class AddonsFixture : public NomFixture {
public:
    void setUp();
    // The window registered under `className`, created on first use.
    template <class T> T* window(const QString& className) { return ui::FormRegistry::instance().get<T>(className); }
    // One column of a query as text, rows joined by "|" (null as "<null>").
    QString joined(const QString& sql, const db::Params& params = {});
};

} // namespace yrk::test
