#pragma once
#include "core/bytenumberstyle.h"
#include "core/page.h"
#include "core/searchhistory.h"
#include "core/searchstate.h"
#include "engine/byte_source.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>

namespace core {

// The record of the open file, replaced by each successful file selection.
struct FileSession {
    QString FilePath;
    ByteNumber FileSize = 0;
    QString FileStamp;
    // The file at FilePath, by the name's bytes as they were encoded at the
    // selection: the pages and the search read through it alike, each
    // reading whatever file the name leads to at the time.
    std::shared_ptr<const engine::ByteSource> fileSource;
};

// The open file and the page on show: all the details window reads.
struct OpenPage {
    FileSession fileSession;
    ByteNumber PageStart = 1;
    std::array<unsigned char, PageSize> PageBuffer{};
    // How the windows write byte places: byte numbers or hexadecimal offsets.
    NumberStyle numberStyle = NumberStyle::ByteNumbers;
    [[nodiscard]] ByteNumberStyle byteNumberStyle() const {
        return ByteNumberStyle(numberStyle, fileSession.FileSize);
    }
};

// State shared by the windows, owned by main() and handed to each window by
// reference, or only the part a window uses. Tests build their own.
struct AppState : OpenPage {
    SearchState searchState;
    SearchHistory searchHistory;
    std::int32_t BackgroundColor = 12632256; // RGB 192,192,192, red in the low byte
    std::int32_t TextColor = 0;
    // The main window's size when it last closed larger than designed; 0 x 0
    // while it never has.
    int WindowWidth = 0;
    int WindowHeight = 0;
    int CharWidth = 0;
    int LineHeight = 0;
    bool DetailsArmed = false;
};

} // namespace core
