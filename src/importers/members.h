#pragma once
// The importers of the Excel-to-staging frame, each a description: its
// table, its header rule, its server call and its messages.

#include "importexcelform.h"

#include <vector>

namespace yrk::importers {

// Every member, menu importers, modal loaders and direct importers alike.
const std::vector<ImportExcelSpec>& importExcelMembers();
const ImportExcelSpec* findMember(const QString& className);

} // namespace yrk::importers
