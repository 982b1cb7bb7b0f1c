#pragma once
#include "search/history.h"
#include "search/searchstate.h"

#include <QString>
#include <array>
#include <cstdint>

// The record of the open file, replaced by each successful file selection.
struct FileSession {
    QString FilePath;
    std::int32_t FileSize = 0;
    QString FileStamp;
};

constexpr int PageSize = 160;

// State shared by the windows, owned by main() and handed to each window by
// reference. Tests build their own.
struct AppState {
    FileSession fileSession;
    std::int32_t PageStart = 1;
    std::array<unsigned char, PageSize> PageBuffer{};
    SearchState searchState;
    SearchHistory searchHistory;
    std::int32_t BackgroundColor = 12632256; // RGB 192,192,192, red in the low byte
    std::int32_t TextColor = 0;
    int CharWidth = 0;
    int LineHeight = 0;
    bool DetailsArmed = false;
};
