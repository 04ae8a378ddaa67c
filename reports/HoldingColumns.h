#pragma once
// The holdings row's data texts and the record fields they show, as both reports lay them out.
#include <array>
#include <cstddef>

#include "reports/DetailRows.h"

namespace bp {

// Holding record fields both reports store as formatted amounts.
inline constexpr int kShareBalanceField = 6;
inline constexpr int kMarketValueField = 12;

inline constexpr std::array<DataTextColumn, 7> kHoldingColumns{{
    {"QRDBText1", "c_col2"},
    {"QRDBText2", "c_col3"},
    {"QRDBText3", "c_col13"},
    {"QRDBText4", "c_col6"},
    {"QRDBText5", "c_col10"},
    {"QRDBText6", "c_col12"},
    {"QRDBText7", "c_col5"},
}};

// The shared columns followed by a report's own.
template <std::size_t N>
constexpr std::array<DataTextColumn, kHoldingColumns.size() + N> holdingColumnsWith(
    const std::array<DataTextColumn, N>& own) {
    std::array<DataTextColumn, kHoldingColumns.size() + N> all{};
    std::size_t next = 0;
    for (const DataTextColumn& column : kHoldingColumns) all[next++] = column;
    for (const DataTextColumn& column : own) all[next++] = column;
    return all;
}

}  // namespace bp
