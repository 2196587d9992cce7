/*
 * Writes and reads single registry values for tests, with a key handle opened for each call so
 * that none is shared between calls.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "registry.h"

namespace registry::testing {

using Bytes = std::vector<std::uint8_t>;

// Writes one value through a fresh key handle and closes it.
inline void writeValue(Registry& store, Root root, std::string_view path, std::string_view name,
                       ValueType type, const Bytes& bytes) {
    KeyHandle key = kNoKey;
    // A failed ASSERT returns from this helper only; the calling test carries on with the failure
    // recorded.
    ASSERT_EQ(store.createKey(root, path, key), Status::kSuccess) << store.lastError();
    ASSERT_EQ(store.setValue(key, name, type, bytes), Status::kSuccess) << store.lastError();
    ASSERT_EQ(store.closeKey(key), Status::kSuccess);
}

struct ReadBack {
    Status status = Status::kSuccess;
    ValueType type = ValueType::kBinary;
    Bytes bytes;
};

// Reads one value whole: its size first, then its bytes.
inline ReadBack readValue(Registry& store, Root root, std::string_view path, std::string_view name) {
    ReadBack result;
    KeyHandle key = kNoKey;
    result.status = store.openKey(root, path, Access::kRead, key);
    if (result.status != Status::kSuccess) {
        return result;
    }
    std::uint32_t byteCount = 0;
    // The empty buffer asks for the size alone. A number stored as 02000000 gives a byteCount of
    // 4, and the second call fills the resized buffer.
    result.status = store.queryValue(key, name, result.type, {}, byteCount);
    if (result.status == Status::kSuccess) {
        result.bytes.resize(byteCount);
        result.status = store.queryValue(key, name, result.type, result.bytes, byteCount);
    }
    // Reached after a failed query too, so the handle is closed either way. ASSERT would not
    // compile here, as it needs a function returning void.
    EXPECT_EQ(store.closeKey(key), Status::kSuccess);
    return result;
}

}  // namespace registry::testing
