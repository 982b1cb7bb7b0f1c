#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

// File services: facts about a file by its name. The bytes of a file are
// read through engine::ByteSource.
namespace platform {

struct FileFacts {
    std::int64_t size = 0;
    QDateTime modified;
};

// Length and modification time of a regular file, by its name as the system
// holds it (engine::encodeFileName). Anything else (no such name, a
// directory, a device, a FIFO, a socket) gives nullopt and is never opened;
// *error then says why.
[[nodiscard]] std::optional<FileFacts> regularFileFacts(const QByteArray& name, QString* error);

// Whether the name leads to a block device, directly or through links. Only looks.
[[nodiscard]] bool isBlockDevice(const QByteArray& name);

// Size and modification time of a block device, by its name as the system
// holds it: the size the device gives (it is opened read-only to ask), the
// time of its node. nullopt with the reason in *error when it cannot be
// opened or is no block device; a user without leave to read it is told who
// has it.
[[nodiscard]] std::optional<FileFacts> blockDeviceFacts(const QByteArray& name, QString* error);

// What stands at a name that is not a regular file, for a message: "a named
// pipe (FIFO)", "a device", "a folder", "a socket", or for a link "a link to
// \"/dev/zero\", which is a device" and "a link to \"x\", which leads to no
// file". Empty when the name leads to a regular file, directly or through
// links, or when there is nothing at all by that name (a file may be made
// there). Only looks; opens nothing.
[[nodiscard]] QString describeIfNotRegular(const QByteArray& name);
// The same for a path as the program holds it.
[[nodiscard]] QString describeIfNotRegular(const QString& path);

// The two-digit year is kept on purpose: users know the stamp in this form.
// "mm/dd/yy hh:nn" in local time on the 24-hour clock, in every locale.
[[nodiscard]] QString formatStamp(const QDateTime& when);

} // namespace platform
