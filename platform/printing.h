#pragma once
#include <QImage>
#include <QString>

namespace platform {

// Prints an image on the default printer without a dialog.
class PrintService {
  public:
    virtual ~PrintService() = default;
    // Empty on success, otherwise what went wrong, in words for the user.
    [[nodiscard]] virtual QString printImage(const QImage& image, const QString& documentName) = 0;
};

class QtPrintService final : public PrintService {
  public:
    QString printImage(const QImage& image, const QString& documentName) override;
};

} // namespace platform
