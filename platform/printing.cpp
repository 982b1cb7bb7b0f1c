/*
 * Prints a window as it looks now on the default printer, without a dialog. printWindow grabs the
 * window's image and hands it to a PrintService; any non-empty text that comes back is shown as a
 * critical message. QtPrintService checks for a printer, starts the painter, draws and ends, and
 * returns the first failure in words.
 */
#include "platform/printing.h"

#include "platform/prompts.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

namespace platform {

void printWindow(QWidget* window, PrintService& printer, Prompts& prompts) {
    const QString problem = printer.printImage(window->grab().toImage(), window->windowTitle());
    if (!problem.isEmpty())
        prompts.critical(window, window->windowTitle(), problem);
}

QString QtPrintService::printImage(const QImage& image, const QString& documentName) {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return QStringLiteral("No printer is available. Set up a default printer and try again.");
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(documentName);
    QPainter painter;
    if (!painter.begin(&printer))
        return QStringLiteral("The printer \"%1\" could not be started.").arg(info.printerName());
    // Keep the window's proportions and fill the page width at most.
    const QRect page = painter.viewport();
    QSize size = image.size();
    // Both sides must fit the page: 800 x 600 on a 4800 x 7000 viewport becomes 4800 x 3600.
    size.scale(page.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRect(page.topLeft(), size), image);
    if (!painter.end())
        return QStringLiteral("Printing on \"%1\" failed.").arg(info.printerName());
    return {};
}

} // namespace platform
