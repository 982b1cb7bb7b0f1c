#pragma once
// The 1 GiB files the search benchmarks run on, made once in the temporary
// folder (TARVO_BENCH_DIR if set) and kept for later runs, and read through
// once before the first measure so that every run finds them in the page cache.
#include "engine/byte_source.h"
#include "engine/filenames.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace benchfiles {

constexpr std::int64_t kFileSize = std::int64_t{1} << 30;
// The largest file a run goes over: 2^31 - 1 bytes.
constexpr std::int64_t kLargestFileSize = (std::int64_t{1} << 31) - 1;

// Bytes planted in the files: at the very end and at the very start.
inline const QByteArray kEndNeedle("TarvoNeedle!");
inline const QByteArray kStartNeedle("StartNeedle?");
inline const QByteArray kZerosNeedle("\0\0\0X", 4);
inline const QByteArray kTextNeedle(" theZ");
inline const QByteArray kTextEndByte("~");

inline QString benchDir() {
    const QByteArray dir = qgetenv("TARVO_BENCH_DIR");
    return dir.isEmpty() ? QDir::tempPath() : engine::decodeFileName(dir);
}

inline std::uint64_t xorshift(std::uint64_t& x) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    return x;
}

// The file at path as the program reads the shown file.
inline std::shared_ptr<const engine::ByteSource> fileSource(const QString& path) {
    return std::make_shared<const engine::FileByteSource>(engine::encodeFileName(path));
}

// A reader of the file at path; null if it cannot be opened.
inline std::unique_ptr<engine::ByteReader> openFile(const QString& path) {
    return fileSource(path)->open(nullptr);
}

inline void warm(const QString& path, std::int64_t size = kFileSize) {
    std::vector<unsigned char> buf(1 << 22);
    if (const auto reader = openFile(path))
        for (std::int64_t at = 0; at < size; at += static_cast<std::int64_t>(buf.size()))
            (void)reader->read(at, buf.data(), static_cast<std::int64_t>(buf.size()), nullptr);
}

// A file of size bytes, written 8 MiB at a time by fill (given the piece
// and its offset), then with start and end written over its first and last bytes.
inline QString makeFile(const QString& name, const QByteArray& start, const QByteArray& end,
                        const std::function<void(std::vector<char>&, std::int64_t)>& fill,
                        std::int64_t size = kFileSize) {
    const QString p = benchDir() + QLatin1Char('/') + name;
    QFile f(p);
    const bool ready = QFileInfo(p).size() == size && f.open(QIODevice::ReadOnly) &&
                       f.read(start.size()) == start && f.seek(size - end.size()) &&
                       f.read(end.size()) == end;
    f.close();
    if (!ready && f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::vector<char> piece(std::size_t{1} << 23);
        for (std::int64_t done = 0; done < size; done += static_cast<std::int64_t>(piece.size())) {
            fill(piece, done);
            f.write(piece.data(),
                    std::min(static_cast<qint64>(piece.size()), static_cast<qint64>(size - done)));
        }
        f.seek(0);
        f.write(start);
        f.seek(size - end.size());
        f.write(end);
        f.close();
    }
    warm(p, size);
    return p;
}

// Random bytes, with kStartNeedle first and kEndNeedle last.
inline const QString& randomFile() {
    static const QString path = makeFile(
        QStringLiteral("tarvo_search_bench_1g.bin"), kStartNeedle, kEndNeedle,
        [x = std::uint64_t{0x9E3779B97F4A7C15ull}](std::vector<char>& piece, std::int64_t) mutable {
            for (std::size_t i = 0; i < piece.size(); i += 8) {
                const std::uint64_t w = xorshift(x);
                for (int k = 0; k < 8; ++k)
                    piece[i + k] = static_cast<char>(w >> (8 * k));
            }
        });
    return path;
}

// Zeros with one random byte in 64 (never an X), and kZerosNeedle last.
inline const QString& zerosFile() {
    static const QString path = makeFile(
        QStringLiteral("tarvo_search_bench_zeros_1g.bin"), {}, kZerosNeedle,
        [x = std::uint64_t{0x2545F4914F6CDD1Dull}](std::vector<char>& piece, std::int64_t) mutable {
            std::fill(piece.begin(), piece.end(), '\0');
            for (std::size_t i = 0; i < piece.size(); i += 64) {
                const std::uint64_t w = xorshift(x);
                const auto c = static_cast<char>(w & 0xFF);
                piece[i + (w >> 8) % 64] = c == 'X' ? 'Y' : c;
            }
        });
    return path;
}

// English-like words in lower case, blanks and line ends (no Z, no ~).
inline std::function<void(std::vector<char>&, std::int64_t)> textFill() {
    return [x = std::uint64_t{0x853C49E6748FEA9Bull}](std::vector<char>& piece,
                                                      std::int64_t) mutable {
        static const char* const words[] = {
            "the",  "of",   "and",   "to",    "in",     "is",     "that",  "for",  "it",  "as",
            "with", "was",  "on",    "be",    "at",     "by",     "this",  "had",  "not", "are",
            "but",  "from", "or",    "have",  "an",     "they",   "which", "one",  "you", "were",
            "her",  "all",  "there", "would", "their",  "we",     "him",   "been", "has", "when",
            "who",  "more", "file",  "bytes", "search", "window", "theme", "other"};
        std::size_t i = 0;
        int onLine = 0;
        while (i < piece.size()) {
            const char* w = words[xorshift(x) % (sizeof words / sizeof *words)];
            for (; *w && i < piece.size(); ++w)
                piece[i++] = *w;
            if (i < piece.size())
                piece[i++] = ++onLine % 12 == 0 ? '\n' : ' ';
        }
    };
}

// The words, with kTextNeedle and then kTextEndByte last.
inline const QString& textFile() {
    static const QString path = makeFile(QStringLiteral("tarvo_search_bench_text_1g.txt"), {},
                                         kTextNeedle + kTextEndByte, textFill());
    return path;
}

// The words over the largest file, 2^31 - 1 bytes, with kTextNeedle and then kTextEndByte last.
inline const QString& largestTextFile() {
    static const QString path = makeFile(QStringLiteral("tarvo_search_bench_text_2g.txt"), {},
                                         kTextNeedle + kTextEndByte, textFill(), kLargestFileSize);
    return path;
}

} // namespace benchfiles
