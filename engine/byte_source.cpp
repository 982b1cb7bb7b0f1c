/*
 * Gives out byte readers for regular files, block devices and in-memory test bytes, each source
 * opening one reader per reading thread. FileReader reads with pread and skips holes that lseek
 * reports with SEEK_DATA and SEEK_HOLE; once the file system cannot tell or answers impossibly,
 * that reader reads every byte. DeviceReader reads no further than the size it got when opened,
 * and MemoryReader reads through a reference to its MemoryByteSource, which must outlive it.
 * dataEndBefore finds the end of data by halving with nextData alone. readExactly opens a reader
 * for a single read and counts a short read as an error.
 */
#include "engine/byte_source.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

// Relies on nextData answering end when the rest is hole; a reader that cannot tell answers
// offset, so the result is then end. Example, begin 0, end 10, data only in 0..3: the last byte is
// hole and 0 holds data, so lo 0, hi 9; mid 4 has none after (hi 4), mid 2 has some (lo 2), mid 3
// has some (lo 3); the answer is 4.
ByteNumber ByteReader::dataEndBefore(ByteNumber begin, ByteNumber end) {
    if (begin >= end)
        return begin;
    if (nextData(end - 1, end) == end - 1)
        return end;
    if (nextData(begin, end) == end)
        return begin;
    // Some data lies at or after lo, none at or after hi.
    ByteNumber lo = begin, hi = end - 1;
    while (hi - lo > 1) {
        // lo + (hi - lo) / 2 and not (lo + hi) / 2, which could pass 2^63 - 1 near the top of the
        // byte numbers.
        const ByteNumber mid = lo + (hi - lo) / 2;
        if (nextData(mid, end) < end)
            lo = mid;
        else
            hi = mid;
    }
    // Data at or after lo but none at or after hi = lo + 1: lo holds data.
    return lo + 1;
}

// Only a first capital followed by a small letter is lowered, so "No such file" becomes "no such
// file" while a text opening with two capitals stays as it is.
QString errnoText(int err) {
    QString text = QString::fromLocal8Bit(std::strerror(err));
    if (text.size() > 1 && text[0].isUpper() && text[1].isLower())
        text[0] = text[0].toLower();
    return text;
}

// pread may return fewer bytes than asked, so the loop asks again for the rest; a return of 0 is
// the file's end and gives the short count. An error after some bytes were read still gives -1,
// and those bytes count for nothing. n of 0 returns 0 without any call.
ByteNumber preadAll(int fd, ByteNumber offset, char* dest, ByteNumber n, QString* error) {
    ByteNumber done = 0;
    while (done < n) {
        const ssize_t got = ::pread(fd, dest + done, static_cast<std::size_t>(n - done),
                                    static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            if (error)
                *error = errnoText(errno);
            return -1;
        }
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

namespace {

// Where the file system's answers about holes are believed: below the last
// 2 MiB under 2^63. tmpfs works out the end of a page in the last (possibly
// huge) page there with an overflow, and then answers "no data" for data it
// holds; those bytes are read instead.
constexpr ByteNumber kHolesKnownBelow = kMaxByteNumber - (ByteNumber{2} << 20) + 1;

// Owns fd and closes it when destroyed; copying is deleted so that it is closed only once. Once
// holesKnown_ turns false it stays false for this reader, and every later byte is read.
class FileReader : public ByteReader {
  public:
    explicit FileReader(int fd) : fd_(fd) {}
    ~FileReader() override { ::close(fd_); }
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    ByteNumber read(ByteNumber offset, unsigned char* dest, ByteNumber n, QString* error) override {
        ByteNumber done = 0;
        while (done < n) {
            const ByteNumber at = offset + done;
            const ByteNumber data = nextData(at, offset + n);
            if (data > at) { // a hole reads as zeros, up to the file's end
                ByteNumber upTo = data;
                // When the hole reaches the end of the request, it may be a hole inside the file
                // or the file's end; the current size tells them apart. Example, offset 0 and n
                // 100 all hole: a size of 100 zeros 100 bytes, a size of 40 zeros 40 and returns
                // 40.
                if (data == offset + n)
                    upTo = std::clamp<ByteNumber>(currentSize(), at, data);
                std::memset(dest + done, 0, static_cast<std::size_t>(upTo - at));
                done = upTo - offset;
                if (upTo < data)
                    return done; // the file ended: a trailing hole and a shrunken file look alike
                continue;
            }
            ByteNumber hole = nextHole(at, offset + n);
            if (hole <= at) // the answers disagree: read
                hole = offset + n;
            // One preadAll for the whole run of data up to the next hole.
            const ByteNumber got = preadAll(at, dest + done, hole - at, error);
            if (got < 0)
                return -1;
            done += got;
            if (got < hole - at)
                return done; // the file ended
        }
        return done;
    }

    // Answers are capped at kHolesKnownBelow (limit), so bytes above it count as data and are
    // read. For ENXIO the current size, clamped into offset..limit, is where the hole ends; a file
    // shorter than end so gives its own end. Any other error turns hole finding off for good.
    ByteNumber nextData(ByteNumber offset, ByteNumber end) override {
        if (!holesKnown_ || offset >= end || offset >= kHolesKnownBelow)
            return offset;
        const ByteNumber limit = std::min(end, kHolesKnownBelow);
        const off_t at = ::lseek(fd_, static_cast<off_t>(offset), SEEK_DATA);
        if (at < 0) {
            if (errno == ENXIO) // nothing but hole up to the file's end, if it still reaches end
                return std::clamp<ByteNumber>(currentSize(), offset, limit);
            holesKnown_ = false; // the file system cannot tell: read everything
            return offset;
        }
        if (at < offset) { // an answer that cannot be: believe no more of them
            holesKnown_ = false;
            return offset;
        }
        return std::min<ByteNumber>(at, limit);
    }

    // Answering end makes the caller read the whole range as data. ENXIO, an offset at or past the
    // file's end, keeps hole finding on but still answers end.
    ByteNumber nextHole(ByteNumber offset, ByteNumber end) override {
        if (!holesKnown_ || offset >= end || offset >= kHolesKnownBelow)
            return end;
        const off_t at = ::lseek(fd_, static_cast<off_t>(offset), SEEK_HOLE);
        if (at < 0 && errno != ENXIO)
            holesKnown_ = false;
        if (at < offset) // no answer, or one that cannot be: read it all
            return end;
        return std::min<ByteNumber>(at, end);
    }

  private:
    // Asked anew at each call, so it sees a file that shrank. A failing fstat gives 0, which makes
    // a hole look like the file's end.
    ByteNumber currentSize() const {
        struct stat st {};
        return ::fstat(fd_, &st) == 0 ? st.st_size : 0;
    }
    ByteNumber preadAll(ByteNumber offset, unsigned char* dest, ByteNumber n, QString* error) {
        return engine::preadAll(fd_, offset, reinterpret_cast<char*>(dest), n, error);
    }

    int fd_;
    bool holesKnown_ = true;
};

// A block device: no holes, and no byte past the size it gave when opened.
class DeviceReader : public ByteReader {
  public:
    // size_ is the size the device gave when it was opened; the reader never asks again.
    DeviceReader(int fd, ByteNumber size) : fd_(fd), size_(size) {}
    ~DeviceReader() override { ::close(fd_); }
    DeviceReader(const DeviceReader&) = delete;
    DeviceReader& operator=(const DeviceReader&) = delete;

    ByteNumber read(ByteNumber offset, unsigned char* dest, ByteNumber n, QString* error) override {
        // size_ - offset is negative past the device's end and clamps to 0. Example, size 1000,
        // offset 900, n 200: 100 bytes are read.
        n = std::clamp<ByteNumber>(size_ - offset, 0, n);
        return engine::preadAll(fd_, offset, reinterpret_cast<char*>(dest), n, error);
    }
    ByteNumber nextData(ByteNumber offset, ByteNumber) override { return offset; }
    // No holes: every range is data to its end; an offset past end is answered as itself.
    ByteNumber nextHole(ByteNumber offset, ByteNumber end) override {
        return std::max(offset, end);
    }

  private:
    int fd_;
    ByteNumber size_;
};

// Opens name for reading only. O_NONBLOCK: a FIFO put in the name's place
// must not hold the open until a writer comes; O_NOCTTY: nor may a terminal
// become ours. The descriptor, or -1 with the system's reason in *error.
int openReadOnly(const QByteArray& name, QString* error) {
    // An open cut short by a signal is tried again.
    int fd;
    do
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    if (fd < 0 && error)
        *error = errnoText(errno);
    return fd;
}

ByteNumber pieceEnd(const MemoryByteSource::Piece& piece) {
    return piece.offset + static_cast<ByteNumber>(piece.bytes.size());
}

// Reads the source through a reference, so the source must stay alive and unchanged while it
// reads.
class MemoryReader : public ByteReader {
  public:
    explicit MemoryReader(const MemoryByteSource& source) : source_(source) {}

    ByteNumber read(ByteNumber offset, unsigned char* dest, ByteNumber n, QString* error) override {
        n = std::clamp<ByteNumber>(source_.size() - offset, 0, n);
        // A read fails whole as soon as its last byte reaches failingFrom; with failFrom(100),
        // read(90, 10) succeeds and read(90, 11) fails. An empty read never fails.
        if (n > 0 && offset + n > source_.failingFrom()) {
            if (error)
                *error = errnoText(EIO);
            return -1;
        }
        // Zeroed first, so gaps between pieces and the tail after the last piece read as zeros;
        // then each piece's overlap with the request is copied in.
        std::memset(dest, 0, static_cast<std::size_t>(n));
        for (const auto& piece : source_.pieces()) {
            const ByteNumber from = std::max(offset, piece.offset);
            const ByteNumber to = std::min(offset + n, pieceEnd(piece));
            if (from < to)
                std::memcpy(dest + (from - offset), piece.bytes.constData() + (from - piece.offset),
                            static_cast<std::size_t>(to - from));
        }
        return n;
    }

    // The pieces must be in order: the first one ending after offset holds the next data, and its
    // start is clamped into offset..end, so an offset inside a piece answers itself.
    ByteNumber nextData(ByteNumber offset, ByteNumber end) override {
        for (const auto& piece : source_.pieces())
            if (pieceEnd(piece) > offset)
                return std::clamp(piece.offset, offset, std::max(offset, end));
        return std::max(offset, end);
    }

    // Walks pieces that follow one another without a gap from offset; the first gap is the hole.
    // Example, pieces 0..9, 10..19, 30..39: nextHole(5, 100) passes the first two and answers 20.
    ByteNumber nextHole(ByteNumber offset, ByteNumber end) override {
        ByteNumber at = offset;
        for (const auto& piece : source_.pieces()) {
            if (pieceEnd(piece) <= at)
                continue;
            if (piece.offset > at)
                break;
            at = pieceEnd(piece);
        }
        return std::min(std::max(at, offset), std::max(offset, end));
    }

  private:
    const MemoryByteSource& source_;
};

} // namespace

// The name is opened first and its kind checked on the descriptor, so the check and the reads
// concern the same file; anything but a regular file is closed and refused.
std::unique_ptr<ByteReader> FileByteSource::open(QString* error) const {
    const int fd = openReadOnly(name_, error);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        if (error)
            *error = kNotRegularFile;
        return nullptr;
    }
    // Each reader reads its stripes front to back: the kernel may read ahead.
    (void)::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return std::make_unique<FileReader>(fd);
}

// BLKGETSIZE64 gives an unsigned 64-bit count, which is capped at kMaxByteNumber to stay a byte
// number.
std::optional<ByteNumber> blockDeviceSize(int fd, QString* error) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISBLK(st.st_mode)) {
        if (error)
            *error = kNotBlockDevice;
        return std::nullopt;
    }
    std::uint64_t bytes = 0;
    if (::ioctl(fd, BLKGETSIZE64, &bytes) != 0) {
        if (error)
            *error = errnoText(errno);
        return std::nullopt;
    }
    return static_cast<ByteNumber>(std::min<std::uint64_t>(bytes, kMaxByteNumber));
}

DeviceByteSource::DeviceByteSource(QByteArray name)
    : DeviceByteSource(std::move(name),
                       [](int fd, QString* error) { return blockDeviceSize(fd, error); }) {}

// When sizeQuery_ fails, it has already set the reason, and only the descriptor is closed.
std::unique_ptr<ByteReader> DeviceByteSource::open(QString* error) const {
    const int fd = openReadOnly(name_, error);
    if (fd < 0)
        return nullptr;
    const std::optional<ByteNumber> bytes = sizeQuery_(fd, error);
    if (!bytes) {
        ::close(fd);
        return nullptr;
    }
    (void)::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return std::make_unique<DeviceReader>(fd, *bytes);
}

// A descriptor of its own, closed before returning; a reader opened later may see another size.
std::optional<ByteNumber> DeviceByteSource::size(QString* error) const {
    const int fd = openReadOnly(name_, error);
    if (fd < 0)
        return std::nullopt;
    std::optional<ByteNumber> bytes = sizeQuery_(fd, error);
    ::close(fd);
    return bytes;
}

// The reader lives only for this call, and its descriptor closes on return. When read returns -1
// the reader has already given the reason; a short count gives kShorterThanExpected.
std::optional<QByteArray> readExactly(const ByteSource& source, ByteNumber offset, ByteNumber n,
                                      QString* error) {
    const std::unique_ptr<ByteReader> reader = source.open(error);
    if (!reader)
        return std::nullopt;
    QByteArray bytes(static_cast<qsizetype>(n), '\0');
    const ByteNumber got =
        reader->read(offset, reinterpret_cast<unsigned char*>(bytes.data()), n, error);
    if (got == n)
        return bytes;
    if (got >= 0 && error)
        *error = kShorterThanExpected;
    return std::nullopt;
}

// The pieces are taken as given, without any check of their order or bounds.
MemoryByteSource::MemoryByteSource(ByteNumber size, std::vector<Piece> pieces)
    : size_(size), pieces_(std::move(pieces)) {}

MemoryByteSource::MemoryByteSource(const QByteArray& bytes)
    : size_(bytes.size()), pieces_{{0, bytes}} {}

// Holes are sorted by offset, and overlapping ones merge through the max. Example, ten bytes,
// holes (6, 2) and (2, 3): pieces 0..1, 5 and 8..9.
MemoryByteSource::MemoryByteSource(const QByteArray& bytes,
                                   const std::vector<std::pair<ByteNumber, ByteNumber>>& holes)
    : size_(bytes.size()) {
    std::vector<std::pair<ByteNumber, ByteNumber>> sorted = holes;
    std::sort(sorted.begin(), sorted.end());
    ByteNumber at = 0;
    for (const auto& [offset, length] : sorted) {
        if (offset > at)
            pieces_.push_back({at, bytes.mid(at, offset - at)});
        at = std::max(at, offset + length);
    }
    if (at < size_)
        pieces_.push_back({at, bytes.mid(at)});
}

// Never grows: a larger size keeps the current one, a negative one gives 0. Pieces starting at or
// past the new size go, and the last one that crosses it is shortened; this relies on the pieces
// being in order.
void MemoryByteSource::truncate(ByteNumber size) {
    size_ = std::clamp<ByteNumber>(size, 0, size_);
    while (!pieces_.empty() && pieces_.back().offset >= size_)
        pieces_.pop_back();
    if (!pieces_.empty() && pieceEnd(pieces_.back()) > size_)
        pieces_.back().bytes.truncate(size_ - pieces_.back().offset);
}

std::unique_ptr<ByteReader> MemoryByteSource::open(QString*) const {
    return std::make_unique<MemoryReader>(*this);
}

} // namespace engine
