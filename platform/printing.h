#pragma once
#include <QImage>
#include <QString>

class QWidget;

namespace platform {

// Prints an image on the default printer without a dialog.
class PrintService {
  public:
    virtual ~PrintService() = default;
    // Empty on success, otherwise what went wrong, in words for the user.
    [[nodiscard]] virtual QString printImage(const QImage& image, const QString& documentName) = 0;
};

class Prompts;

// Prints the window's image as it looks now; a failure is told in a critical
// message titled with the window's caption.
void printWindow(QWidget* window, PrintService& printer, Prompts& prompts);

class QtPrintService final : public PrintService {
  public:
    QString printImage(const QImage& image, const QString& documentName) override;
};

} // namespace platform
