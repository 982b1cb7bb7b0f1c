#pragma once
#include "engine/bytenumber.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

// The system's reason, to stand after a colon in a sentence: "no such file
// or directory", as the program's own reasons are written.
[[nodiscard]] QString errnoText(int err);
// Reads n bytes at offset, again after an interruption, until the end of the
// file; the bytes read, or -1 with the reason in error.
[[nodiscard]] ByteNumber preadAll(int fd, ByteNumber offset, char* dest, ByteNumber n,
                                  QString* error);

// One opening of a run of bytes, read by offset (from 0). A reader is used by
// one thread at a time; a source hands out as many readers as there are
// threads reading it.
class ByteReader {
  public:
    virtual ~ByteReader() = default;

    // Reads up to n bytes at offset into dest, the bytes of holes as zeros.
    // Returns the number read, fewer than n when the bytes end before, or -1
    // with the reason in *error.
    [[nodiscard]] virtual ByteNumber read(ByteNumber offset, unsigned char* dest, ByteNumber n,
                                          QString* error) = 0;
    // The first offset from offset up to end that may hold data (not a
    // hole); end when offset..end-1 is all hole. A reader that cannot tell
    // answers offset: everything may hold data.
    [[nodiscard]] virtual ByteNumber nextData(ByteNumber offset, ByteNumber end) = 0;
    // The first offset from offset up to end that lies in a hole; end when none does.
    [[nodiscard]] virtual ByteNumber nextHole(ByteNumber offset, ByteNumber end) = 0;

    // One past the last offset in begin..end-1 that may hold data; begin when
    // none does. Found by halving with nextData: at most about 64 questions.
    [[nodiscard]] ByteNumber dataEndBefore(ByteNumber begin, ByteNumber end);
};

// Where a scan's bytes come from.
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    // A reader of its own for one thread; null with the reason in *error
    // when the bytes cannot be opened.
    [[nodiscard]] virtual std::unique_ptr<ByteReader> open(QString* error) const = 0;
};

// A file, read with pread. Holes are found with lseek (SEEK_DATA and
// SEEK_HOLE) and not read; where the file system cannot tell, every byte is
// read. Each open() opens the name anew, so every reader reads whatever file
// the name leads to at that moment, and only a regular file is read: a FIFO,
// a device or a folder put in its place is refused, without waiting.
class FileByteSource : public ByteSource {
  public:
    // name: the file's name as the system holds it (engine::encodeFileName).
    explicit FileByteSource(QByteArray name) : name_(std::move(name)) {}
    [[nodiscard]] std::unique_ptr<ByteReader> open(QString* error) const override;

    [[nodiscard]] const QByteArray& name() const { return name_; }

  private:
    QByteArray name_;
};

// The size of the block device open at fd, as the kernel counts it
// (BLKGETSIZE64, an ioctl that only asks). Anything else than a block device
// gives nullopt with kNotBlockDevice in *error; a failed question, with the
// system's reason.
[[nodiscard]] std::optional<ByteNumber> blockDeviceSize(int fd, QString* error);

// A block device (a disk, a partition, a loop device, a mapped volume), read
// with pread and never written: it is opened read-only and only asked its
// size. It has no holes: every byte is read. Its size is the one the device
// gives when it is opened, and a reader reads no further.
class DeviceByteSource : public ByteSource {
  public:
    // Tells the kind and size of what is open at fd; blockDeviceSize but in tests.
    using SizeQuery = std::function<std::optional<ByteNumber>(int fd, QString* error)>;

    // name: the device's name as the system holds it (engine::encodeFileName).
    explicit DeviceByteSource(QByteArray name);
    DeviceByteSource(QByteArray name, SizeQuery sizeQuery)
        : name_(std::move(name)), sizeQuery_(std::move(sizeQuery)) {}
    [[nodiscard]] std::unique_ptr<ByteReader> open(QString* error) const override;
    // The device's size now: it is opened to ask. nullopt with the reason in
    // *error when it cannot be opened or is no block device.
    [[nodiscard]] std::optional<ByteNumber> size(QString* error) const;

    [[nodiscard]] const QByteArray& name() const { return name_; }

  private:
    QByteArray name_;
    SizeQuery sizeQuery_;
};

// Bytes held in memory: pieces of data at their offsets, holes between and
// after them up to the size. For tests and fuzzing: every stripe, block
// and hole edge can be placed without a file.
class MemoryByteSource : public ByteSource {
  public:
    struct Piece {
        ByteNumber offset;
        QByteArray bytes;
    };
    // pieces: in order, not overlapping, all within size.
    MemoryByteSource(ByteNumber size, std::vector<Piece> pieces);
    // All of bytes, no holes.
    explicit MemoryByteSource(const QByteArray& bytes);
    // The bytes with the given ranges (offset, length) as holes; the bytes
    // there are taken as zeros whatever they hold.
    MemoryByteSource(const QByteArray& bytes,
                     const std::vector<std::pair<ByteNumber, ByteNumber>>& holes);

    [[nodiscard]] std::unique_ptr<ByteReader> open(QString* error) const override;

    [[nodiscard]] ByteNumber size() const { return size_; }
    [[nodiscard]] const std::vector<Piece>& pieces() const { return pieces_; }
    // Reads that reach offset fail from now on, with the reason the system
    // gives for a bad sector; the bytes before it still read.
    void failFrom(ByteNumber offset) { failFrom_ = offset; }
    [[nodiscard]] ByteNumber failingFrom() const { return failFrom_; }
    // The bytes end at size from now on, as a file cut short while it is
    // read. Not while a reader of it reads.
    void truncate(ByteNumber size);

  private:
    ByteNumber size_;
    std::vector<Piece> pieces_;
    ByteNumber failFrom_ = kMaxByteNumber;
};

// The reason for a read that came short: the file lost bytes since its size was taken.
inline const QString kShorterThanExpected =
    QStringLiteral("the file is shorter than when it was selected");
// The reason for a name that leads to something else than a regular file.
inline const QString kNotRegularFile = QStringLiteral("not a regular file");
// The reason for a device's name that leads to something else than a block device.
inline const QString kNotBlockDevice = QStringLiteral("not a block device");

// Opens the source for this one read and reads n bytes at offset: the bytes,
// or nothing with the reason in *error (the system's, or
// kShorterThanExpected when the bytes end first).
[[nodiscard]] std::optional<QByteArray> readExactly(const ByteSource& source, ByteNumber offset,
                                                    ByteNumber n, QString* error);

} // namespace engine
