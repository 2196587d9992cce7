/*
 * Checks both conversions between keys and columns against the full table of eight pairs, so a
 * slip in either one shows up by itself.
 */
#include "column_keys.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(ColumnKeysTest, KeysRunFromTheLeftAndColumnsFromTheRight) {
    const struct {
        int column;
        int key;
    } rows[] = {{1, 8}, {2, 7}, {3, 6}, {4, 5}, {5, 4}, {6, 3}, {7, 2}, {8, 1}};
    for (const auto& row : rows) {
        EXPECT_EQ(KeyOfColumn(row.column), row.key) << "column " << row.column;
        EXPECT_EQ(ColumnOfKey(row.key), row.column) << "key " << row.key;
    }
}

}  // namespace
}  // namespace engine
