#pragma once
// A chooser shown over another statement for one choice.

#include <QString>
#include <QVariantMap>
#include <optional>

namespace yrk::nomenclatures {

// The chooser `className` listing the rows of `sql` for this one choice (the
// issuers that are agents, the issuers that are drivers); its own statement
// comes back however the choice ends. Raises db::UserError when the screen
// is not in the program.
std::optional<QVariantMap> chooseListedBy(const QString& className, const QString& sql);

} // namespace yrk::nomenclatures
