#pragma once
#include "engine/bytenumber.h"

namespace core {

// Byte numbers, page indexes and every count of bytes: signed 64 bits.
using engine::ByteNumber;
using engine::kMaxByteNumber;

// The bytes one page of the view shows.
constexpr int PageSize = 160;

// The page that holds byte number n (counted from 1), counted from 0.
[[nodiscard]] constexpr ByteNumber pageIndexOfByte(ByteNumber n) {
    return (n - 1) / PageSize;
}

// The byte number a page starts at. Every page of a file of at most
// kMaxByteNumber bytes starts at a byte number that fits.
[[nodiscard]] constexpr ByteNumber pageStartOf(ByteNumber pageIndex) {
    return pageIndex * PageSize + 1;
}

// The index of the page that holds the file's last byte; 0 for an empty file.
[[nodiscard]] constexpr ByteNumber LastPageIndex(ByteNumber fileSize) {
    return fileSize <= 0 ? 0 : (fileSize - 1) / PageSize;
}

} // namespace core
