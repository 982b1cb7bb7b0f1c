#pragma once
#include "core/bookmarks.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace settings {

// Which file a set of marks belongs to: its name, and what tells it from
// another file put at the same name later (renamed over, deleted and made
// again): the device and inode of the name's file, its size and its time
// of last modification. A file written or resized since counts as another
// one too, since its bytes may have moved under the marks.
struct FileIdentity {
    QString path;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    core::ByteNumber size = 0;
    std::int64_t modifiedNs = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the file at path now, with `size` as its size (a block
// device's size is not in its node); none when nothing stands at the name.
[[nodiscard]] std::optional<FileIdentity> identifyFile(const QString& path, core::ByteNumber size);

// The marks of each file are kept in the settings store under a key of their
// own, one per name ("M" and the SHA-1 of the name's bytes in hex), with the
// identity they were set on: "device inode size time | byte numbers".
[[nodiscard]] QString bookmarkKey(const QString& path);
[[nodiscard]] QString formatBookmarkValue(const FileIdentity& file, const core::Bookmarks& marks);
// The marks a stored value holds for this file: none when the value was
// stored for another file at the same name.
[[nodiscard]] core::Bookmarks parseBookmarkValue(const QString& value, const FileIdentity& file);

// The marks stored for the file; none when the store holds none for it.
[[nodiscard]] core::Bookmarks LoadBookmarks(const FileIdentity& file);
// Stores the file's marks in place of any stored for its name.
[[nodiscard]] bool SaveBookmarks(const FileIdentity& file, const core::Bookmarks& marks,
                                 QString* error);

} // namespace settings
