#pragma once
// A byte source that reads from another and calls hooks on the reading
// thread first: before each read and before each question about holes, with
// the offset. Several threads may call them at once.
#include "engine/byte_source.h"

#include <functional>
#include <memory>

class HookedSource : public engine::ByteSource {
  public:
    using Hook = std::function<void(engine::ByteNumber offset)>;
    HookedSource(std::shared_ptr<const engine::ByteSource> inner, Hook beforeRead,
                 Hook beforeNextData = {})
        : inner_(std::move(inner)), beforeRead_(std::move(beforeRead)),
          beforeNextData_(std::move(beforeNextData)) {}
    std::unique_ptr<engine::ByteReader> open(QString* error) const override {
        auto reader = inner_->open(error);
        return reader ? std::make_unique<Reader>(std::move(reader), beforeRead_, beforeNextData_)
                      : nullptr;
    }

  private:
    struct Reader : engine::ByteReader {
        Reader(std::unique_ptr<engine::ByteReader> inner, Hook beforeRead, Hook beforeNextData)
            : inner_(std::move(inner)), beforeRead_(std::move(beforeRead)),
              beforeNextData_(std::move(beforeNextData)) {}
        engine::ByteNumber read(engine::ByteNumber offset, unsigned char* dest,
                                engine::ByteNumber n, QString* error) override {
            if (beforeRead_)
                beforeRead_(offset);
            return inner_->read(offset, dest, n, error);
        }
        engine::ByteNumber nextData(engine::ByteNumber offset, engine::ByteNumber end) override {
            if (beforeNextData_)
                beforeNextData_(offset);
            return inner_->nextData(offset, end);
        }
        engine::ByteNumber nextHole(engine::ByteNumber offset, engine::ByteNumber end) override {
            return inner_->nextHole(offset, end);
        }
        std::unique_ptr<engine::ByteReader> inner_;
        // Copies: a reader may outlive the source that opened it.
        Hook beforeRead_;
        Hook beforeNextData_;
    };
    std::shared_ptr<const engine::ByteSource> inner_;
    Hook beforeRead_;
    Hook beforeNextData_;
};
