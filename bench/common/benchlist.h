#pragma once
// The list benchmarks' main measure: a list's statement read into its own
// dataset, in turns with the same statement fetched through libpq alone.

#include "common/benchsql.h"
#include "common/benchstats.h"
#include "platform/db/dataset.h"

namespace yrk::bench {

struct DatasetAgainstBare {
    Pair pair;
    int bareRows = 0; // what the bare fetch read, to print beside the list's count
};

// The dataset is left closed. The bare fetch runs on `raw`, which must see the
// period the list wrote; it fetches `baseline` when given (a floor the list
// is held to, with its `params`), else the list's own statement.
inline DatasetAgainstBare measureDatasetAgainstBare(int runs, db::Dataset& ds, db::Connection& raw,
                                                    const QString& baseline = {}, const db::Params& params = {})
{
    BareFetch fetch(raw, baseline.isEmpty() ? ds.sql() : baseline, params);
    DatasetAgainstBare out;
    out.pair = measurePair(
        runs,
        [&]() -> double {
            ds.close();
            ds.open();
            return -1;
        },
        [&]() -> double {
            out.bareRows = fetch();
            return -1;
        });
    ds.close();
    return out;
}

inline void printDatasetAgainstBare(const Pair& pair, const char* baseline = nullptr)
{
    print("  the list's statement read into its dataset",
          baseline ? baseline : "  bare libpq fetch of the same statement", pair);
}

} // namespace yrk::bench
