#pragma once
// The texts a travel voucher names: localities, hotels, accommodation,
// board, transfers and airlines. Six nomenclatures of one shape: a grid of
// texts edited in place, "Query" for the active rows and "QueryInactive" for
// the retired ones, the close guard, and service as the voucher's pickers.

#include "nomenclatures/nomenclaturespec.h"

#include <vector>

namespace yrk::addons {

std::vector<nomenclatures::NomenclatureSpec> voucherNomenclatures();

// Registers the six screens.
void registerVoucherNomenclatures();

} // namespace yrk::addons
